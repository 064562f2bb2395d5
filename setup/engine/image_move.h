#pragma once
// The move that puts a newly written image onto the executable's name,
// and what is left at that name when every attempt fails.
#include <windows.h>

#include <functional>
#include <string>

#include "common/status.h"

namespace vx {

// The file operations of the move loop. The program's are the system's;
// a test scripts which of them fail when.
class MoveSteps {
 public:
  virtual ~MoveSteps() = default;
  // Moves `from` onto `to`, replacing a file that is there; failing, says
  // why with the system's code.
  virtual Status replace(const std::string& from, const std::string& to) = 0;
  // Moves `from` to `to` only where nothing has that name.
  virtual bool rename(const std::string& from, const std::string& to) = 0;
  virtual bool remove(const std::string& path) = 0;
  // Whether a move could take the file at `path`: it is there, and no other
  // process holds it against deletion.
  virtual bool movable(const std::string& path) = 0;
  // Whether a file can be seen at `path`; a name that cannot be read (one
  // whose deletion waits for another process to let go) is none.
  virtual bool present(const std::string& path) = 0;
  // After each failed attempt.
  virtual void pause() = 0;
};

// Moves `newImage` onto `target` in up to ten attempts, 400 ms apart. After a
// failed attempt the previous file is deleted if it can be and, from the third
// attempt on, retired under a new name if it cannot, which frees the name
// while a running copy keeps its file. Neither happens when `newImage` itself
// is gone or held by another process. False when every attempt failed; the
// target's name then holds one complete executable wherever that can be
// arranged: the previous one if it is still there or a copy this loop retired
// can go back, otherwise the new image. `newImage` is removed only when it is
// not needed for that. The failure is the last attempt's: it names the
// target and carries the code of what held it.
Status moveIntoPlace(const std::string& newImage, const std::string& target, MoveSteps& steps);

// Moves a file as MoveFileExW does, which the program passes; a test may
// watch the calls.
using FileMove = std::function<BOOL(LPCWSTR from, LPCWSTR to, DWORD flags)>;

// The same with the system's file operations, each move through `move`.
// Every move asks to be written through: the one that puts the new image
// at the executable's name must be on the disk before the installation
// goes on to name it in the Run value and the shortcuts.
Status moveIntoPlace(const std::string& newImage, const std::string& target,
                     const FileMove& move = MoveFileExW);

}  // namespace vx
