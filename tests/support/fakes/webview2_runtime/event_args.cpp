#include "support/fakes/webview2_runtime/event_args.h"
#include "support/fakes/webview2_runtime/runtime.h"
#include "support/fakes/webview2_runtime/session.h"

namespace vx::fake_webview2 {

namespace {

template <class T>
HRESULT give(T value, T* out) {
  if (!out)
    return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

WebMessageArgs::WebMessageArgs(std::string source, std::string json)
    : RuntimeObject("webMessageReceivedEventArgs"),
      source_(std::move(source)),
      json_(std::move(json)) {}

HRESULT WebMessageArgs::get_Source(LPWSTR* source) {
  return copyOut(wide(source_), source);
}

HRESULT WebMessageArgs::get_WebMessageAsJson(LPWSTR* json) {
  return copyOut(wide(json_), json);
}

// Only a posted string has a string form; anything else fails as it does in
// the real runtime.
HRESULT WebMessageArgs::TryGetWebMessageAsString(LPWSTR* text) {
  if (!text)
    return E_POINTER;
  *text = nullptr;
  Json value = Json::parse(json_, nullptr, false);
  if (!value.is_string())
    return E_INVALIDARG;
  return copyOut(wide(value.get<std::string>()), text);
}

NavigationStartingArgs::NavigationStartingArgs(std::string uri, bool userInitiated)
    : RuntimeObject("navigationStartingEventArgs"),
      uri_(std::move(uri)),
      userInitiated_(userInitiated) {}

HRESULT NavigationStartingArgs::get_Uri(LPWSTR* uri) {
  return copyOut(wide(uri_), uri);
}

HRESULT NavigationStartingArgs::get_IsUserInitiated(BOOL* value) {
  return give<BOOL>(userInitiated_, value);
}

HRESULT NavigationStartingArgs::get_IsRedirected(BOOL* value) {
  return give<BOOL>(FALSE, value);
}

HRESULT NavigationStartingArgs::get_RequestHeaders(IUnknown** headers) {
  if (headers)
    *headers = nullptr;
  record("unimplemented", {{"method", "NavigationStartingEventArgs::get_RequestHeaders"}});
  return E_NOTIMPL;
}

HRESULT NavigationStartingArgs::get_Cancel(BOOL* cancel) {
  return give<BOOL>(cancel_, cancel);
}

HRESULT NavigationStartingArgs::put_Cancel(BOOL cancel) {
  cancel_ = cancel != FALSE;
  return S_OK;
}

NavigationCompletedArgs::NavigationCompletedArgs(bool success, int status, UINT64 id)
    : RuntimeObject("navigationCompletedEventArgs"), success_(success), status_(status), id_(id) {}

HRESULT NavigationCompletedArgs::get_IsSuccess(BOOL* success) {
  return give<BOOL>(success_, success);
}

HRESULT NavigationCompletedArgs::get_WebErrorStatus(int* status) {
  return give(status_, status);
}

HRESULT NavigationCompletedArgs::get_NavigationId(UINT64* id) {
  return give(id_, id);
}

NewWindowArgs::NewWindowArgs(std::string uri, bool userInitiated)
    : RuntimeObject("newWindowRequestedEventArgs"),
      uri_(std::move(uri)),
      userInitiated_(userInitiated) {}

HRESULT NewWindowArgs::get_Uri(LPWSTR* uri) {
  return copyOut(wide(uri_), uri);
}

HRESULT NewWindowArgs::put_NewWindow(abi::WebView* window) {
  window_ = retain(window);
  return S_OK;
}

HRESULT NewWindowArgs::get_NewWindow(abi::WebView** window) {
  if (!window)
    return E_POINTER;
  if (window_)
    window_->AddRef();
  *window = window_.get();
  return S_OK;
}

HRESULT NewWindowArgs::put_Handled(BOOL handled) {
  handled_ = handled != FALSE;
  return S_OK;
}

HRESULT NewWindowArgs::get_Handled(BOOL* handled) {
  return give<BOOL>(handled_, handled);
}

HRESULT NewWindowArgs::get_IsUserInitiated(BOOL* value) {
  return give<BOOL>(userInitiated_, value);
}

HRESULT NewWindowArgs::GetDeferral(IUnknown** deferral) {
  if (deferral)
    *deferral = nullptr;
  record("unimplemented", {{"method", "NewWindowRequestedEventArgs::GetDeferral"}});
  return E_NOTIMPL;
}

HRESULT NewWindowArgs::get_WindowFeatures(IUnknown** features) {
  if (features)
    *features = nullptr;
  record("unimplemented", {{"method", "NewWindowRequestedEventArgs::get_WindowFeatures"}});
  return E_NOTIMPL;
}

}  // namespace vx::fake_webview2
