#pragma once
// The environment: makes controllers for the host's windows. Creation and its
// failure mode are the test's to choose (VX_TEST_RUNTIME_FAIL=controller).
#include "support/fakes/webview2_runtime/handler_list.h"
#include "support/fakes/webview2_runtime/runtime_object.h"
#include "support/fakes/webview2_runtime/webview2_abi.h"

namespace vx::fake_webview2 {

class EnvironmentObject final : public RuntimeObject<abi::Environment, abi::kIidEnvironment> {
 public:
  EnvironmentObject() : RuntimeObject("environment") {}
  // With no controller open any more, the browser process winds down.
  ~EnvironmentObject() override;

  HRESULT STDMETHODCALLTYPE
  CreateCoreWebView2Controller(HWND parent, abi::ControllerCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream*, int, LPCWSTR, LPCWSTR,
                                                      IUnknown** response) override;
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override;
  HRESULT STDMETHODCALLTYPE
  add_NewBrowserVersionAvailable(IUnknown* handler, abi::EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE
  remove_NewBrowserVersionAvailable(abi::EventRegistrationToken token) override;

 private:
  HandlerList<IUnknown> newBrowserVersion_{"NewBrowserVersionAvailable"};
};

}  // namespace vx::fake_webview2
