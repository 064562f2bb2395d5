#pragma once
// Taking files out of the way: removal, recursive removal, retired copies.
#include <string>
#include <string_view>

namespace vx {

// Deletes the file of that name, clearing a read-only attribute first, or
// the folder of that name when it is empty. A folder with content stays.
bool removePath(std::string_view path);

// Deletes the folder with everything in it; failures are ignored.
void removeRecursively(std::string_view path);

// `path` + ".old-" + the current time in nanoseconds since 1970-01-01 UTC.
std::string retiredCopyName(std::string_view path);

}  // namespace vx
