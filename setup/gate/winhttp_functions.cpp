#include <optional>

#include "common/status.h"
#include "common/system_library.h"
#include "common/text.h"
#include "gate/winhttp_functions.h"

namespace vx {

namespace {

template <class Function>
bool resolve(Function& slot, const char* name) {
  slot = systemFunction<Function>(L"winhttp.dll", name);
  return slot != nullptr;
}

std::optional<WinHttpFunctions> resolveAll() {
  WinHttpFunctions f{};
  bool all = resolve(f.open, "WinHttpOpen") && resolve(f.connect, "WinHttpConnect") &&
             resolve(f.openRequest, "WinHttpOpenRequest") &&
             resolve(f.setOption, "WinHttpSetOption") &&
             resolve(f.setTimeouts, "WinHttpSetTimeouts") &&
             resolve(f.setStatusCallback, "WinHttpSetStatusCallback") &&
             resolve(f.sendRequest, "WinHttpSendRequest") &&
             resolve(f.receiveResponse, "WinHttpReceiveResponse") &&
             resolve(f.queryHeaders, "WinHttpQueryHeaders") &&
             resolve(f.queryDataAvailable, "WinHttpQueryDataAvailable") &&
             resolve(f.readData, "WinHttpReadData") && resolve(f.closeHandle, "WinHttpCloseHandle");
  if (!all)
    return std::nullopt;
  return f;
}

// For systems whose winhttp.dll carries no texts (Wine's): the errors a
// download meets most.
const char* knownError(DWORD code) {
  switch (code) {
    case ERROR_WINHTTP_TIMEOUT:
      return "the operation timed out";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return "the server name could not be resolved";
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return "the connection to the server could not be made";
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return "the connection to the server was reset or ended";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return "the server's response is invalid";
    case ERROR_WINHTTP_SECURE_FAILURE:
      return "the server's certificate was not accepted";
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:  // Wine's answer to a certificate it refuses, too
      return "no secure channel to the server could be set up";
    case ERROR_WINHTTP_SECURE_INVALID_CA:
      return "the server's certificate comes from an authority this system does not trust";
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
      return "the server's certificate names another host";
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
      return "the server's certificate is expired or not yet valid";
    case ERROR_WINHTTP_OPERATION_CANCELLED:
      return "the operation was cancelled";
    default:
      return nullptr;
  }
}

}  // namespace

const WinHttpFunctions* winHttp() {
  static const std::optional<WinHttpFunctions> functions = resolveAll();
  return functions ? &*functions : nullptr;
}

std::string winHttpMessage(DWORD code) {
  HMODULE module = systemLibrary(L"winhttp.dll");
  wchar_t* buffer = nullptr;
  DWORD n = module
                ? FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 module, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr)
                : 0;
  LocalMem owner(buffer);
  std::wstring_view text(buffer ? buffer : L"", n);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.remove_suffix(1);
  if (!text.empty())
    return toUtf8(text);
  const char* known = knownError(code);
  return known ? std::string(known) + " (" + std::to_string(code) + ")" : systemMessage(code);
}

Status winHttpFailure(std::string_view what, DWORD code) {
  return Status::failure(std::string(what) + ": " + winHttpMessage(code), CodeKind::WindowsError,
                         code);
}

Status lastWinHttpFailure(std::initializer_list<ExistingText> what) {
  const DWORD code = GetLastError();
  return winHttpFailure(joinText(what), code);
}

}  // namespace vx
