#include <cstdio>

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

namespace {

std::string hexCode(unsigned long code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", code);
  return text;
}

}  // namespace

Status Status::within(std::string_view step) const {
  if (ok())
    return *this;
  return Status(std::string(step) + ": " + message_, kind_, code_);
}

Status Status::rephrased(std::string message) const {
  if (ok())
    return *this;
  return Status(std::move(message), kind_, code_);
}

Status windowsFailure(std::string_view what, DWORD code) {
  return Status::failure(std::string(what) + ": " + systemMessage(code), CodeKind::WindowsError,
                         code);
}

std::string joinText(std::initializer_list<ExistingText> pieces) {
  std::string text;
  for (const ExistingText& piece : pieces)
    text += piece.view();
  return text;
}

Status lastErrorFailure(std::initializer_list<ExistingText> what) {
  const DWORD code = GetLastError();
  return windowsFailure(joinText(what), code);
}

Status hresultFailure(std::string_view what, HRESULT result) {
  return Status::failure(std::string(what) + ": " + systemMessage(static_cast<DWORD>(result)),
                         CodeKind::Hresult, static_cast<unsigned long>(result));
}

std::string describe(const Status& status) {
  switch (status.codeKind()) {
    case CodeKind::WindowsError:
      return status.message() + " [Windows error " + std::to_string(status.code()) + "]";
    case CodeKind::Hresult:
      return status.message() + " [HRESULT " + hexCode(status.code()) + "]";
    case CodeKind::None:
      break;
  }
  return status.message();
}

}  // namespace vx
