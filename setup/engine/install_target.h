#pragma once
// Where an installation goes, derived from the folder the user gave.
#include <string>
#include <string_view>

#include "common/result.h"
#include "common/status.h"

namespace vx {

struct InstallTarget {
  std::string folder;        // the folder VANTORIX.exe goes into
  std::string formerFolder;  // the CELDRIK folder to tidy up, or empty text
};

// Trims `dir`; empty gives defaultDir(). A folder named CELDRIK (any case) is
// replaced by its sibling VANTORIX and remembered as the former folder; a
// folder named VANTORIX (any case) is kept as given; any other folder gets
// VANTORIX appended. Touches nothing on disk.
InstallTarget normaliseTarget(std::string_view dir);

// The former folder a run into `folder` still has to tidy up: `location` (the
// former entry's InstallLocation) when it is a full path named CELDRIK whose
// sibling VANTORIX is `folder` (any letter case, either with a trailing
// separator), as when an earlier run moved that installation there and was
// cut off before its clean-up; otherwise empty text. Touches nothing on disk.
std::string unfinishedMoveFrom(std::string_view folder, std::string_view location);

// Both folders as full paths: a relative one ("Apps", "..\Apps", "\Apps",
// "D:Apps") is resolved against the process's current folder and drive, a
// full one is kept exactly as it is. Touches nothing on disk.
Result<InstallTarget> resolveTarget(const InstallTarget& target);

// Whether `folder` is `container` or lies anywhere inside it, compared after
// cleaning and without regard to letter case; never inside an empty
// container. Touches nothing on disk.
bool liesWithin(std::string_view folder, std::string_view container);

// Refuses a full target folder that start-up would delete with the browser's
// data when the window closes, by its names (short and long) and, where the
// folders exist, by what the names lead to: an installation there would be
// gone after Finish with its entry, shortcuts and Run value left pointing at
// nothing. The reason is German.
Status checkTargetPlace(const std::string& folder);

}  // namespace vx
