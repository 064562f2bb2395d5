#include "common/handles.h"
#include "common/status.h"
#include "common/text.h"

namespace vx {

std::string systemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  LocalMem owner(buffer);
  std::wstring_view text(buffer ? buffer : L"", n);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.remove_suffix(1);
  }
  if (text.empty())
    return "error " + std::to_string(code);
  return toUtf8(text);
}

Status windowsFailure(std::string_view what, DWORD code) {
  return Status::failure(std::string(what) + ": " + systemMessage(code));
}

}  // namespace vx
