#pragma once
// A file that this run alone made under a name someone else may have used
// first: whatever held the name (a file, a hard link to another file, a
// symbolic link) is taken away, never written through.
#include <windows.h>

#include <string>

#include "common/handles.h"
#include "common/result.h"

namespace vx {

// Removes the entry named `path` (a link itself, never what it points at),
// then creates the file anew with `access` and `share`: creation fails if the
// name has been taken again meanwhile, and a link planted in that moment is
// opened as the link, not followed. Gives the new file only when it is a
// plain file with this one name and no reparse point; on failure a file this
// call made is removed again.
Result<FileHandle> createFreshFile(const std::string& path, DWORD access, DWORD share);

}  // namespace vx
