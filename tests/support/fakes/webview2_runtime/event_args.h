#pragma once
// The argument objects of the events the test runtime raises. The host gets
// them borrowed inside Invoke; one it keeps must be AddRef'd (and released).
#include <string>

#include "support/fakes/webview2_runtime/runtime_object.h"
#include "support/fakes/webview2_runtime/webview2_abi.h"

namespace vx::fake_webview2 {

class WebMessageArgs final
    : public RuntimeObject<abi::WebMessageReceivedEventArgs, abi::kIidWebMessageReceivedEventArgs> {
 public:
  WebMessageArgs(std::string source, std::string json);
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override;
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override;
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override;

 private:
  std::string source_;
  std::string json_;
};

class NavigationStartingArgs final
    : public RuntimeObject<abi::NavigationStartingEventArgs, abi::kIidNavigationStartingEventArgs> {
 public:
  NavigationStartingArgs(std::string uri, bool userInitiated);
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(IUnknown** headers) override;
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
  bool cancelled() const { return cancel_; }

 private:
  std::string uri_;
  bool userInitiated_;
  bool cancel_ = false;
};

class NavigationCompletedArgs final : public RuntimeObject<abi::NavigationCompletedEventArgs,
                                                           abi::kIidNavigationCompletedEventArgs> {
 public:
  NavigationCompletedArgs(bool success, int status, UINT64 id);
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* success) override;
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(int* status) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override;

 private:
  bool success_;
  int status_;
  UINT64 id_;
};

class NewWindowArgs final
    : public RuntimeObject<abi::NewWindowRequestedEventArgs, abi::kIidNewWindowRequestedEventArgs> {
 public:
  NewWindowArgs(std::string uri, bool userInitiated);
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE put_NewWindow(abi::WebView* window) override;
  HRESULT STDMETHODCALLTYPE get_NewWindow(abi::WebView** window) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(IUnknown** deferral) override;
  HRESULT STDMETHODCALLTYPE get_WindowFeatures(IUnknown** features) override;
  bool handled() const { return handled_; }
  bool windowGiven() const { return static_cast<bool>(window_); }

 private:
  std::string uri_;
  bool userInitiated_;
  bool handled_ = false;
  ComPtr<abi::WebView> window_;
};

}  // namespace vx::fake_webview2
