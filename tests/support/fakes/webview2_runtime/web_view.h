#pragma once
// The web view: relays what the host asks (init scripts, navigation to a
// string, scripts, posted messages) to the harness, and delivers what the
// harness reports back (script completions, navigation events, the page's
// messages) to the host's handlers on the runtime's thread.
#include <map>
#include <memory>
#include <string>

#include "support/fakes/webview2_runtime/handler_list.h"
#include "support/fakes/webview2_runtime/runtime_object.h"
#include "support/fakes/webview2_runtime/session.h"
#include "support/fakes/webview2_runtime/settings.h"
#include "support/fakes/webview2_runtime/webview2_abi.h"

namespace vx::fake_webview2 {

class WebViewObject final : public RuntimeObject<abi::WebView, abi::kIidWebView> {
 public:
  explicit WebViewObject(std::shared_ptr<Session> session);
  ~WebViewObject() override;

  // The web view the harness's page belongs to (the newest one), or null.
  static WebViewObject* current();
  bool open() const { return !session_->closed; }

  // From the harness, on the runtime's thread.
  void scriptAdded(const std::string& id);
  void scriptResult(int64_t id, const std::string& json);
  void navigationRequested(int64_t requestId, const std::string& uri);
  void navigationCompleted(UINT64 navigationId, bool success, int status);
  void webMessage(const std::string& json);
  // The page opens a window (a link with a target, window.open).
  void newWindowRequested(int64_t requestId, const std::string& uri);
  // The controller closed: every handler and pending completion is let go.
  void closeDown();

  HRESULT STDMETHODCALLTYPE get_Settings(abi::Settings** settings) override;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) override;
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, abi::StringCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override;
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                          abi::StringCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE CapturePreview(int, IStream*, IUnknown*) override;
  HRESULT STDMETHODCALLTYPE Reload() override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(LPCWSTR, LPCWSTR, IUnknown*) override;
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* id) override;
  HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE GoBack() override;
  HRESULT STDMETHODCALLTYPE GoForward() override;
  HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(LPCWSTR, IUnknown**) override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) override;
  HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR, VARIANT*) override;
  HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR) override;
  HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override;
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR, int) override;
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR, int) override;

#define VX_TEST_RUNTIME_EVENT(name, Handler, list)                                           \
  HRESULT STDMETHODCALLTYPE add_##name(Handler* handler, abi::EventRegistrationToken* token) \
      override {                                                                             \
    if (HRESULT hr = session_->admit("add_" #name); FAILED(hr))                              \
      return hr;                                                                             \
    return list.add(handler, token);                                                         \
  }                                                                                          \
  HRESULT STDMETHODCALLTYPE remove_##name(abi::EventRegistrationToken token) override {      \
    if (HRESULT hr = session_->admit("remove_" #name); FAILED(hr))                           \
      return hr;                                                                             \
    return list.remove(token);                                                               \
  }
  VX_TEST_RUNTIME_EVENT(NavigationStarting, abi::NavigationStartingHandler, navigationStarting_)
  VX_TEST_RUNTIME_EVENT(NavigationCompleted, abi::NavigationCompletedHandler, navigationCompleted_)
  VX_TEST_RUNTIME_EVENT(WebMessageReceived, abi::WebMessageReceivedHandler, webMessageReceived_)
  VX_TEST_RUNTIME_EVENT(ContentLoading, IUnknown, contentLoading_)
  VX_TEST_RUNTIME_EVENT(SourceChanged, IUnknown, sourceChanged_)
  VX_TEST_RUNTIME_EVENT(HistoryChanged, IUnknown, historyChanged_)
  VX_TEST_RUNTIME_EVENT(FrameNavigationStarting, IUnknown, frameNavigationStarting_)
  VX_TEST_RUNTIME_EVENT(FrameNavigationCompleted, IUnknown, frameNavigationCompleted_)
  VX_TEST_RUNTIME_EVENT(ScriptDialogOpening, IUnknown, scriptDialogOpening_)
  VX_TEST_RUNTIME_EVENT(PermissionRequested, IUnknown, permissionRequested_)
  VX_TEST_RUNTIME_EVENT(ProcessFailed, IUnknown, processFailed_)
  VX_TEST_RUNTIME_EVENT(NewWindowRequested, abi::NewWindowRequestedHandler, newWindowRequested_)
  VX_TEST_RUNTIME_EVENT(DocumentTitleChanged, IUnknown, documentTitleChanged_)
  VX_TEST_RUNTIME_EVENT(ContainsFullScreenElementChanged, IUnknown, fullScreenChanged_)
  VX_TEST_RUNTIME_EVENT(WebResourceRequested, IUnknown, webResourceRequested_)
  VX_TEST_RUNTIME_EVENT(WindowCloseRequested, IUnknown, windowCloseRequested_)
#undef VX_TEST_RUNTIME_EVENT

 private:
  HRESULT unimplemented(const char* method);
  void startNavigation(UINT64 id, const std::string& uri, bool userInitiated,
                       std::function<void(bool cancel)> decided);

  std::shared_ptr<Session> session_;
  ComPtr<SettingsObject> settings_;
  std::string source_ = "about:blank";
  UINT64 navigations_ = 0;
  int64_t scripts_ = 0;
  std::map<std::string, ComPtr<abi::StringCompletedHandler>> pendingAdds_;
  std::map<int64_t, ComPtr<abi::StringCompletedHandler>> pendingResults_;
  HandlerList<abi::NavigationStartingHandler> navigationStarting_{"NavigationStarting"};
  HandlerList<abi::NavigationCompletedHandler> navigationCompleted_{"NavigationCompleted"};
  HandlerList<abi::WebMessageReceivedHandler> webMessageReceived_{"WebMessageReceived"};
  HandlerList<IUnknown> contentLoading_{"ContentLoading"};
  HandlerList<IUnknown> sourceChanged_{"SourceChanged"};
  HandlerList<IUnknown> historyChanged_{"HistoryChanged"};
  HandlerList<IUnknown> frameNavigationStarting_{"FrameNavigationStarting"};
  HandlerList<IUnknown> frameNavigationCompleted_{"FrameNavigationCompleted"};
  HandlerList<IUnknown> scriptDialogOpening_{"ScriptDialogOpening"};
  HandlerList<IUnknown> permissionRequested_{"PermissionRequested"};
  HandlerList<IUnknown> processFailed_{"ProcessFailed"};
  HandlerList<abi::NewWindowRequestedHandler> newWindowRequested_{"NewWindowRequested"};
  HandlerList<IUnknown> documentTitleChanged_{"DocumentTitleChanged"};
  HandlerList<IUnknown> fullScreenChanged_{"ContainsFullScreenElementChanged"};
  HandlerList<IUnknown> webResourceRequested_{"WebResourceRequested"};
  HandlerList<IUnknown> windowCloseRequested_{"WindowCloseRequested"};
};

}  // namespace vx::fake_webview2
