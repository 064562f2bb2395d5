#include <windows.h>

#include "common/file_removal.h"
#include "common/fresh_file.h"
#include "common/text.h"

namespace vx {

namespace {

// Takes away the entry named `path` without following it. A rename over it
// replaces the entry itself, whatever it is: a file, one name of a file with
// several, or a link, whose target stays as it is (deleting a link by its
// name is not safe everywhere: Wine deletes what a Unix link points at). The
// placeholder put there is an empty file of ours, which is then deleted.
// It is put there also when the name seems free: a link to nothing reads as
// missing. What stays (a folder with content, a file held open) makes the
// creation fail.
void clearName(const std::string& path) {
  std::wstring wide = toWide(path);
  std::wstring placeholder = toWide(retiredCopyName(path));
  FileHandle made(CreateFileW(placeholder.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  bool placed = static_cast<bool>(made);
  made.reset();
  if (placed && !MoveFileExW(placeholder.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING))
    DeleteFileW(placeholder.c_str());
  // A read-only file or a folder keeps its name through the rename.
  removePath(path);
}

// What the handle shows of the file it holds: a file of its own, reached by
// no other name and redirecting nowhere.
Status plainFileOfItsOwn(const std::string& path, HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info))
    return lastErrorFailure({path});
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
    return Status::failure(path + ": is a folder or a link, not a file of its own");
  if (info.nNumberOfLinks != 1)
    return Status::failure(path + ": has " + std::to_string(info.nNumberOfLinks) +
                           " names instead of one");
  return Status::success();
}

}  // namespace

Result<FileHandle> createFreshFile(const std::string& path, DWORD access, DWORD share) {
  clearName(path);
  // New or nothing: a name taken again meanwhile fails here, and a link
  // planted in that moment is opened as the link, never followed.
  std::wstring wide = toWide(path);
  FileHandle made(CreateFileW(wide.c_str(), access, share, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!made)
    return lastErrorFailure({path});
  if (Status plain = plainFileOfItsOwn(path, made.get()); !plain.ok()) {
    made.reset();
    DeleteFileW(wide.c_str());
    return plain;
  }
  return made;
}

}  // namespace vx
