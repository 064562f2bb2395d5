#pragma once
// Shell tasks done by Windows PowerShell with fixed scripts. Every variable
// input reaches the script through the child's environment, never through
// the script text or the command line, so no character in a path can change
// what the script does.
#include <string>

#include "common/status.h"

namespace vx {

// Writes the shortcut file `link` (overwriting one that is there) pointing to
// `target`, started in `workingFolder`, with the target's first icon and the
// product's description. Blocks until PowerShell has exited; fails when
// PowerShell is not found along PATH, cannot start, or exits with a status
// other than 0.
Status makeShortcut(const std::string& link, const std::string& target,
                    const std::string& workingFolder);

// Shows the folder browser, starting at `startFolder` (may be empty), and
// gives the chosen folder. Empty text when the user cancels or anything
// fails; it never reports an error. Blocks until the dialog is closed.
std::string pickFolder(const std::string& startFolder);

}  // namespace vx
