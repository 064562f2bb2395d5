#pragma once
// WinHTTP, looked up at run time from the system folder (winhttp.dll is not
// among the loader's KnownDLLs, so the program never imports it), and the
// owner of its handles.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <winhttp.h>

#include "common/handles.h"
#include "common/status.h"

namespace vx {

struct WinHttpFunctions {
  decltype(&WinHttpOpen) open;
  decltype(&WinHttpConnect) connect;
  decltype(&WinHttpOpenRequest) openRequest;
  decltype(&WinHttpSetOption) setOption;
  decltype(&WinHttpSetTimeouts) setTimeouts;
  decltype(&WinHttpSetStatusCallback) setStatusCallback;
  decltype(&WinHttpSendRequest) sendRequest;
  decltype(&WinHttpReceiveResponse) receiveResponse;
  decltype(&WinHttpQueryHeaders) queryHeaders;
  decltype(&WinHttpQueryDataAvailable) queryDataAvailable;
  decltype(&WinHttpReadData) readData;
  decltype(&WinHttpCloseHandle) closeHandle;
};

// Every function resolved, or null when winhttp.dll or one of them is
// missing. Resolved once for the process.
const WinHttpFunctions* winHttp();

// The system's text for a WinHTTP error code (from winhttp.dll's own
// messages, which the system table lacks), or the code's number.
std::string winHttpMessage(DWORD code);

// "<what>: <WinHTTP's text>", with `code` as its Windows error.
Status winHttpFailure(std::string_view what, DWORD code);

// The WinHTTP call that failed just now, by the thread's last error, read
// first thing (see lastErrorFailure).
Status lastWinHttpFailure(std::initializer_list<ExistingText> what);

struct InternetHandleTraits {  // sessions, connections and requests alike
  using Value = HINTERNET;
  static Value invalid() { return nullptr; }
  static void close(Value h) { winHttp()->closeHandle(h); }
};
using InternetHandle = Unique<InternetHandleTraits>;

}  // namespace vx
