#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "common/handles.h"
#include "common/known_folders.h"
#include "common/text.h"

namespace vx {

namespace {

std::optional<std::string> knownFolder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, &path);
  CoTaskMem owner(path);  // the buffer is owned even when the call fails
  if (FAILED(hr) || !path)
    return std::nullopt;
  return toUtf8(path);
}

}  // namespace

std::optional<std::string> programsFolder() {
  return knownFolder(FOLDERID_Programs);
}

std::optional<std::string> desktopFolder() {
  return knownFolder(FOLDERID_Desktop);
}

}  // namespace vx
