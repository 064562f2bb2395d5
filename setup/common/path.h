#pragma once
// Lexical path rules for Windows paths held as UTF-8. A separator is a
// backslash or a forward slash; nothing here touches the disk.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Forward slashes become backslashes, repeated separators collapse, "."
// elements drop, ".." removes the element before it (and is dropped at a
// root), a trailing separator drops except after a drive root. A drive
// ("D:") or share ("\\server\share") prefix is kept as it is. Empty gives ".".
std::string cleanPath(std::string_view path);

// The final element, trailing separators ignored; empty for a bare root.
std::string lastElement(std::string_view path);

// The text up to the last separator, cleaned.
std::string parentPath(std::string_view path);

// The path, cleaned, then each folder above it in turn up to its root (a
// drive root, a share, or "." for a relative path): every name on the way
// that a link could stand at.
std::vector<std::string> pathAndParents(std::string_view path);

// True for "X:\..." (or "X:/...") and shares ("\\server\share"): the paths
// whose meaning depends on neither the current folder nor the current drive.
bool isAbsolutePath(std::string_view path);

// One backslash between the non-empty elements, then cleaned; all empty
// gives empty text.
std::string joinPath(std::initializer_list<std::string_view> elements);

}  // namespace vx
