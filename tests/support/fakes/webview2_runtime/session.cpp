#include <atomic>
#include <cstring>

#include "support/fakes/webview2_runtime/handler_list.h"
#include "support/fakes/webview2_runtime/runtime.h"
#include "support/fakes/webview2_runtime/session.h"

namespace vx::fake_webview2 {

HRESULT Session::admit(const char* method) const {
  if (!onRuntimeThread(method))
    return RPC_E_WRONG_THREAD;
  if (closed) {
    violation("callAfterClose", {{"method", method}});
    return kClosed;
  }
  return S_OK;
}

HRESULT Session::admitNewer(const char* method) const {
  if (oldRuntime()) {
    violation("methodOfNewerRuntime", {{"method", method}});
    return E_NOTIMPL;
  }
  return admit(method);
}

HRESULT copyOut(const std::wstring& text, LPWSTR* out) {
  if (!out)
    return E_POINTER;
  size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!*out)
    return E_OUTOFMEMORY;
  std::memcpy(*out, text.c_str(), bytes);
  return S_OK;
}

}  // namespace vx::fake_webview2

namespace vx::fake_webview2 {

int64_t nextRegistrationToken() {
  static std::atomic<int64_t> next{0};
  return ++next;
}

}  // namespace vx::fake_webview2
