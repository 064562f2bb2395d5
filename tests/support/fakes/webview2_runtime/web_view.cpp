#include "support/fakes/webview2_runtime/browser_process.h"
#include "support/fakes/webview2_runtime/clock.h"
#include "support/fakes/webview2_runtime/event_args.h"
#include "support/fakes/webview2_runtime/runtime.h"
#include "support/fakes/webview2_runtime/web_view.h"

namespace vx::fake_webview2 {

namespace {

WebViewObject* newest = nullptr;
// NavigateToString takes at most this much text.
constexpr size_t kMaxDocumentBytes = 2 * 1024 * 1024;

// Runs work later on the runtime's thread with the session's web view, if it
// is still there and open by then.
void later(const std::shared_ptr<Session>& session, std::function<void(WebViewObject&)> work) {
  post([weak = std::weak_ptr<Session>(session), work = std::move(work)] {
    auto session = weak.lock();
    if (session && session->webView && !session->closed)
      work(*session->webView);
  });
}

}  // namespace

WebViewObject::WebViewObject(std::shared_ptr<Session> session)
    : RuntimeObject("webView"), session_(std::move(session)) {
  settings_ = make<SettingsObject>(session_);
  session_->webView = this;
  newest = this;
}

WebViewObject::~WebViewObject() {
  session_->webView = nullptr;
  if (newest == this)
    newest = nullptr;
}

WebViewObject* WebViewObject::current() {
  return newest;
}

HRESULT WebViewObject::unimplemented(const char* method) {
  if (HRESULT hr = session_->admit(method); FAILED(hr))
    return hr;
  record("unimplemented", {{"method", method}});
  return E_NOTIMPL;
}

HRESULT WebViewObject::get_Settings(abi::Settings** settings) {
  if (HRESULT hr = session_->admit("get_Settings"); FAILED(hr))
    return hr;
  if (!settings)
    return E_POINTER;
  settings_->AddRef();
  *settings = settings_.get();
  return S_OK;
}

HRESULT WebViewObject::get_Source(LPWSTR* uri) {
  if (HRESULT hr = session_->admit("get_Source"); FAILED(hr))
    return hr;
  return copyOut(wide(source_), uri);
}

HRESULT WebViewObject::Navigate(LPCWSTR uri) {
  record("navigate", {{"uri", uri ? utf8(uri) : ""}});
  return unimplemented("Navigate");
}

// The document's address is about:blank, as with the real runtime.
HRESULT WebViewObject::NavigateToString(LPCWSTR html) {
  Json calledAt = clockReading();
  if (HRESULT hr = session_->admit("NavigateToString"); FAILED(hr))
    return hr;
  if (!html)
    return E_INVALIDARG;
  std::string text = utf8(html);
  UINT64 id = ++navigations_;
  record("navigateToString", {{"navigationId", id},
                              {"length", text.size()},
                              {"pendingScriptCompletions",
                               session_->scriptsAdded - session_->scriptCompletionsDelivered},
                              {"at", calledAt}});
  // Refused as a text too long for it is, also on request.
  if (text.size() > kMaxDocumentBytes || failureRequested("navigation"))
    return E_INVALIDARG;
  session_->navigated = true;
  later(session_, [id, text](WebViewObject& view) {
    view.startNavigation(id, "about:blank", false, [id, text](bool cancel) {
      if (!cancel)
        send({{"type", "navigate"}, {"navigationId", id}, {"html", text}});
    });
  });
  return S_OK;
}

// NavigationStarting for every handler, then the decision; a cancelled
// navigation completes at once without success.
void WebViewObject::startNavigation(UINT64 id, const std::string& uri, bool userInitiated,
                                    std::function<void(bool cancel)> decided) {
  auto args = make<NavigationStartingArgs>(uri, userInitiated);
  for (auto& handler : navigationStarting_.snapshot())
    handler->Invoke(this, args.get());
  bool cancel = args->cancelled();
  record("navigationStarting", {{"navigationId", id}, {"uri", uri}, {"cancel", cancel}});
  decided(cancel);
  if (cancel)
    later(session_, [id](WebViewObject& view) {
      view.navigationCompleted(id, false, abi::kWebErrorOperationCanceled);
    });
}

void WebViewObject::navigationRequested(int64_t requestId, const std::string& uri) {
  UINT64 id = ++navigations_;
  startNavigation(id, uri, true, [requestId, id](bool cancel) {
    send({{"type", "navigationDecision"},
          {"requestId", requestId},
          {"navigationId", id},
          {"cancel", cancel}});
  });
}

void WebViewObject::navigationCompleted(UINT64 navigationId, bool success, int status) {
  auto args = make<NavigationCompletedArgs>(success, status, navigationId);
  for (auto& handler : navigationCompleted_.snapshot())
    handler->Invoke(this, args.get());
  record("navigationCompleted", {{"navigationId", navigationId}, {"success", success}});
}

HRESULT WebViewObject::AddScriptToExecuteOnDocumentCreated(LPCWSTR script,
                                                           abi::StringCompletedHandler* handler) {
  if (HRESULT hr = session_->admit("AddScriptToExecuteOnDocumentCreated"); FAILED(hr))
    return hr;
  if (!script)
    return E_INVALIDARG;
  std::string id = std::to_string(++scripts_);
  pendingAdds_[id] = retain(handler);
  ++session_->scriptsAdded;
  std::string text = utf8(script);
  record("addScript", {{"id", id},
                       {"script", text},
                       {"afterNavigation", session_->navigated},
                       {"at", clockReading()}});
  send({{"type", "addScript"}, {"id", id}, {"script", text}});
  return S_OK;
}

void WebViewObject::scriptAdded(const std::string& id) {
  auto found = pendingAdds_.find(id);
  if (found == pendingAdds_.end())
    return;
  ComPtr<abi::StringCompletedHandler> handler = std::move(found->second);
  pendingAdds_.erase(found);
  ++session_->scriptCompletionsDelivered;
  record("scriptAdded", {{"id", id}, {"at", clockReading()}});
  if (handler)
    handler->Invoke(S_OK, wide(id).c_str());
}

HRESULT WebViewObject::RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) {
  if (HRESULT hr = session_->admit("RemoveScriptToExecuteOnDocumentCreated"); FAILED(hr))
    return hr;
  record("removeScript", {{"id", id ? utf8(id) : ""}});
  return S_OK;
}

HRESULT WebViewObject::ExecuteScript(LPCWSTR script, abi::StringCompletedHandler* handler) {
  if (HRESULT hr = session_->admit("ExecuteScript"); FAILED(hr))
    return hr;
  if (!script)
    return E_INVALIDARG;
  int64_t id = ++scripts_;
  pendingResults_[id] = retain(handler);
  std::string text = utf8(script);
  // When the host asked, for tests that measure the time between events.
  record("executeScript", {{"id", id}, {"script", text}, {"at", clockReading()}});
  send({{"type", "executeScript"}, {"id", id}, {"script", text}});
  return S_OK;
}

void WebViewObject::scriptResult(int64_t id, const std::string& json) {
  auto found = pendingResults_.find(id);
  if (found == pendingResults_.end())
    return;
  ComPtr<abi::StringCompletedHandler> handler = std::move(found->second);
  pendingResults_.erase(found);
  if (handler)
    handler->Invoke(S_OK, wide(json).c_str());
}

HRESULT WebViewObject::PostWebMessageAsJson(LPCWSTR json) {
  if (HRESULT hr = session_->admit("PostWebMessageAsJson"); FAILED(hr))
    return hr;
  std::string text = json ? utf8(json) : "";
  if (Json::parse(text, nullptr, false).is_discarded())
    return E_INVALIDARG;
  record("postWebMessage", {{"json", text}});
  send({{"type", "postWebMessage"}, {"json", text}});
  return S_OK;
}

HRESULT WebViewObject::PostWebMessageAsString(LPCWSTR text) {
  if (HRESULT hr = session_->admit("PostWebMessageAsString"); FAILED(hr))
    return hr;
  std::string value = text ? utf8(text) : "";
  record("postWebMessage", {{"string", value}});
  send({{"type", "postWebMessage"}, {"string", value}});
  return S_OK;
}

void WebViewObject::webMessage(const std::string& json) {
  if (!session_->setting("IsWebMessageEnabled")) {
    record("webMessage", {{"json", json}, {"delivered", false}});
    return;
  }
  auto args = make<WebMessageArgs>("about:blank", json);
  record("webMessage", {{"json", json}, {"delivered", true}, {"at", clockReading()}});
  for (auto& handler : webMessageReceived_.snapshot())
    handler->Invoke(this, args.get());
}

// Unhandled, the window opens as a page of its own; handled with no new web
// view given, nothing opens.
void WebViewObject::newWindowRequested(int64_t requestId, const std::string& uri) {
  auto args = make<NewWindowArgs>(uri, true);
  for (auto& handler : newWindowRequested_.snapshot())
    handler->Invoke(this, args.get());
  bool opens = !args->handled() || args->windowGiven();
  record("newWindowRequested",
         {{"uri", uri}, {"handled", args->handled()}, {"windowGiven", args->windowGiven()}});
  send({{"type", "newWindowDecision"}, {"requestId", requestId}, {"open", opens}});
}

HRESULT WebViewObject::get_BrowserProcessId(UINT32* id) {
  if (HRESULT hr = session_->admit("get_BrowserProcessId"); FAILED(hr))
    return hr;
  if (!id)
    return E_POINTER;
  *id = browserProcessId();
  record("browserProcessId", {{"id", *id}});
  return S_OK;
}

void WebViewObject::closeDown() {
  pendingAdds_.clear();
  pendingResults_.clear();
  for (auto* list : {&contentLoading_, &sourceChanged_, &historyChanged_, &frameNavigationStarting_,
                     &frameNavigationCompleted_, &scriptDialogOpening_, &permissionRequested_,
                     &processFailed_, &documentTitleChanged_, &fullScreenChanged_,
                     &webResourceRequested_, &windowCloseRequested_})
    list->clear();
  navigationStarting_.clear();
  navigationCompleted_.clear();
  webMessageReceived_.clear();
  newWindowRequested_.clear();
}

HRESULT WebViewObject::CapturePreview(int, IStream*, IUnknown*) {
  return unimplemented("CapturePreview");
}
HRESULT WebViewObject::Reload() {
  return unimplemented("Reload");
}
HRESULT WebViewObject::CallDevToolsProtocolMethod(LPCWSTR, LPCWSTR, IUnknown*) {
  return unimplemented("CallDevToolsProtocolMethod");
}
HRESULT WebViewObject::get_CanGoBack(BOOL* value) {
  if (value)
    *value = FALSE;
  return unimplemented("get_CanGoBack");
}
HRESULT WebViewObject::get_CanGoForward(BOOL* value) {
  if (value)
    *value = FALSE;
  return unimplemented("get_CanGoForward");
}
HRESULT WebViewObject::GoBack() {
  return unimplemented("GoBack");
}
HRESULT WebViewObject::GoForward() {
  return unimplemented("GoForward");
}
HRESULT WebViewObject::GetDevToolsProtocolEventReceiver(LPCWSTR, IUnknown** receiver) {
  if (receiver)
    *receiver = nullptr;
  return unimplemented("GetDevToolsProtocolEventReceiver");
}
HRESULT WebViewObject::Stop() {
  return unimplemented("Stop");
}
HRESULT WebViewObject::get_DocumentTitle(LPWSTR* title) {
  if (title)
    *title = nullptr;
  return unimplemented("get_DocumentTitle");
}
HRESULT WebViewObject::AddHostObjectToScript(LPCWSTR, VARIANT*) {
  return unimplemented("AddHostObjectToScript");
}
HRESULT WebViewObject::RemoveHostObjectFromScript(LPCWSTR) {
  return unimplemented("RemoveHostObjectFromScript");
}
HRESULT WebViewObject::OpenDevToolsWindow() {
  return unimplemented("OpenDevToolsWindow");
}
HRESULT WebViewObject::get_ContainsFullScreenElement(BOOL* value) {
  if (value)
    *value = FALSE;
  return unimplemented("get_ContainsFullScreenElement");
}
HRESULT WebViewObject::AddWebResourceRequestedFilter(LPCWSTR, int) {
  return unimplemented("AddWebResourceRequestedFilter");
}
HRESULT WebViewObject::RemoveWebResourceRequestedFilter(LPCWSTR, int) {
  return unimplemented("RemoveWebResourceRequestedFilter");
}

}  // namespace vx::fake_webview2
