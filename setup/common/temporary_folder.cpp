#include <windows.h>

#include "common/system_library.h"
#include "common/temporary_folder.h"
#include "common/text.h"

namespace vx {

// GetTempPath2W exists from Windows 11 and recent Windows 10 updates; it
// gives the same folder to ordinary processes and keeps SYSTEM's apart.
std::string temporaryFolder() {
  using GetTempPath2 = DWORD(WINAPI*)(DWORD, LPWSTR);
  static const auto getTempPath2 = systemFunction<GetTempPath2>(L"kernel32.dll", "GetTempPath2W");
  wchar_t buffer[MAX_PATH + 1];
  DWORD length =
      getTempPath2 ? getTempPath2(MAX_PATH + 1, buffer) : GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH)
    return {};
  return toUtf8(std::wstring_view(buffer, length));
}

}  // namespace vx
