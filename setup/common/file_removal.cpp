#include <windows.h>

#include <chrono>

#include "common/file_removal.h"
#include "common/handles.h"
#include "common/text.h"

namespace vx {

bool removePath(std::string_view path) {
  std::wstring wide = toWide(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return false;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    return RemoveDirectoryW(wide.c_str()) != 0;
  if (DeleteFileW(wide.c_str()))
    return true;
  if (!(attributes & FILE_ATTRIBUTE_READONLY))
    return false;
  SetFileAttributesW(wide.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  return DeleteFileW(wide.c_str()) != 0;
}

void removeRecursively(std::string_view path) {
  std::wstring folder = toWide(path);
  DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return;
  // A link to a folder is removed as a link; what it points at is not ours.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (find) {
      do {
        std::wstring_view name = data.cFileName;
        if (name != L"." && name != L"..") {
          removeRecursively(toUtf8(folder + L"\\" + std::wstring(name)));
        }
      } while (FindNextFileW(find.get(), &data));
    }
  }
  removePath(path);
}

std::string retiredCopyName(std::string_view path) {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  long long nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
  return std::string(path) + ".old-" + std::to_string(nanoseconds);
}

}  // namespace vx
