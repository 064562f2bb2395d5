#include <windows.h>

#include <shobjidl.h>
#include <vector>

#include "common/handles.h"
#include "common/path.h"
#include "common/program_identity.h"
#include "common/text.h"

namespace vx {

std::string explicitAppUserModelId() {
  PWSTR id = nullptr;
  HRESULT got = GetCurrentProcessExplicitAppUserModelID(&id);
  CoTaskMem owner(id);
  if (FAILED(got) || !id)
    return {};
  return toUtf8(id);
}

std::string executableFileName() {
  // A path longer than MAX_PATH comes truncated, with the buffer full.
  for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
    std::vector<wchar_t> path(size);
    DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
    if (length == 0)
      return {};
    if (length < size)
      return lastElement(toUtf8(std::wstring_view(path.data(), length)));
  }
  return {};
}

}  // namespace vx
