#pragma once
// Shell tasks done by Windows PowerShell with fixed scripts. Every variable
// input reaches the script through the child's environment, never through
// the script text or the command line, so no character in a path can change
// what the script does.
#include <chrono>
#include <string>

#include "common/status.h"

namespace vx {

// A PowerShell that hangs (a policy prompt, a broken profile) must not hang
// an installation, least of all the windowless silent update.
inline constexpr std::chrono::milliseconds kShortcutTimeLimit = std::chrono::seconds(60);

// Writes the shortcut file `link` (overwriting one that is there) pointing to
// `target`, started in `workingFolder`, with the target's first icon and the
// product's description. Blocks until PowerShell has exited, or for
// `timeLimit` at most: then PowerShell and every process it started are
// ended. Fails when PowerShell is not found along PATH, cannot start, exits
// with a status other than 0, or had to be ended.
Status makeShortcut(const std::string& link, const std::string& target,
                    const std::string& workingFolder,
                    std::chrono::milliseconds timeLimit = kShortcutTimeLimit);

// Shows the folder browser, starting at `startFolder` (may be empty), and
// gives the chosen folder. Empty text when the user cancels or anything
// fails; it never reports an error. Blocks until the dialog is closed, with
// no time limit: the user takes as long as they like. The dialog ends with
// the setup program, so a choice can never go nowhere.
std::string pickFolder(const std::string& startFolder);

}  // namespace vx
