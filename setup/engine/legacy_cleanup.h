#pragma once
// Removing what the former product name left behind.
#include <string_view>

namespace vx {

// Deletes the former uninstall entry and the former shortcuts in the Start
// menu and on the desktop. Given a folder whose last element is CELDRIK (any
// letter case), also takes its CELDRIK.exe and every leftover whose name
// begins with "celdrik.exe", then the folder itself when it is empty then.
// A locked executable is retired under a new name instead. Reports nothing.
void cleanupOldName(std::string_view formerFolder);

// Whether a folder entry counts as a leftover of the former executable.
bool isFormerExecutableLeftover(std::string_view entryName);

}  // namespace vx
