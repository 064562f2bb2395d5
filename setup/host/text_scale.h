#pragma once
// The user's text size (Settings, Accessibility, Text size), which the window
// folds into the scale it shows its page at, as the browser runtime folds it
// into its own rasterization scale when left to itself.
#include <windows.h>

#include <optional>

namespace vx {

// Where Windows keeps the text size, under HKEY_CURRENT_USER, and the key
// that holds that key.
inline constexpr const char* kTextScaleKey = "Software\\Microsoft\\Accessibility";
inline constexpr const char* kTextScaleParentKey = "Software\\Microsoft";

// The scale of a text size kept in percent: 1 where none is kept; within
// the range Windows offers, 100 to 225 %.
double textScaleOf(std::optional<DWORD> percent);

// The current user's text size as a scale, 1 to 2.25. Windows keeps it
// under HKEY_CURRENT_USER\Software\Microsoft\Accessibility as the DWORD
// TextScaleFactor, in percent; it is read afresh at each call.
double userTextScale();

}  // namespace vx
