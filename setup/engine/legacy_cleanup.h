#pragma once
// Removing what the former product name left behind.
#include <span>
#include <string>
#include <string_view>

namespace vx {

// Deletes the former uninstall entry and the former shortcuts in the Start
// menu and on the desktop, except in the folders of `keepShortcutIn`: where
// the new shortcut could not be made, the former one is the user's only one.
// Given a folder whose last element is CELDRIK (any letter case), also takes
// its CELDRIK.exe and every leftover whose name begins with "celdrik.exe",
// then the folder itself when it is empty then. A locked executable is
// retired under a new name instead. Reports nothing.
void cleanupOldName(std::string_view formerFolder,
                    std::span<const std::string> keepShortcutIn = {});

// Whether a folder entry counts as a leftover of the former executable.
bool isFormerExecutableLeftover(std::string_view entryName);

}  // namespace vx
