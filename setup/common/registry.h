#pragma once
// Reading the registry. Keys that are only read are opened for querying
// values alone; a value reads as text only when it is REG_SZ or REG_EXPAND_SZ,
// as a number only when it is REG_DWORD.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "common/handles.h"

namespace vx {

// An empty key when it cannot be opened.
RegKey openKeyForReading(HKEY root, std::string_view subkey);

// The value's text up to its first NUL, not expanded; nothing when the value
// is missing, of another type or unreadable.
std::optional<std::string> readTextValue(HKEY key, std::string_view name);

// Same, with every failure read as empty text.
std::string readText(HKEY key, std::string_view name);

// The value's number when it is a REG_DWORD; nothing when it is missing, of
// another type or unreadable.
std::optional<DWORD> readDwordValue(HKEY key, std::string_view name);

}  // namespace vx
