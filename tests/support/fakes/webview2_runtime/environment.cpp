#include "support/fakes/webview2_runtime/browser_process.h"
#include "support/fakes/webview2_runtime/clock.h"
#include "support/fakes/webview2_runtime/controller.h"
#include "support/fakes/webview2_runtime/environment.h"
#include "support/fakes/webview2_runtime/runtime.h"
#include "support/fakes/webview2_runtime/session.h"
#include "support/fakes/webview2_runtime/window_facts.h"

namespace vx::fake_webview2 {

// The version the tests register as the runtime's "pv".
constexpr wchar_t kBrowserVersion[] = L"120.0.2210.91";

EnvironmentObject::~EnvironmentObject() {
  if (ControllerObject::openCount() == 0)
    releaseBrowserProcess();
}

HRESULT EnvironmentObject::CreateCoreWebView2Controller(HWND parent,
                                                        abi::ControllerCompletedHandler* handler) {
  if (!onRuntimeThread("CreateCoreWebView2Controller"))
    return RPC_E_WRONG_THREAD;
  if (!handler)
    return E_POINTER;
  ComPtr<ControllerObject> controller;
  if (!failureRequested("controller"))
    controller = ControllerObject::create(parent);
  record("controllerCreated",
         {{"created", static_cast<bool>(controller)}, {"window", windowFacts(parent, nullptr)}});
  if (controller)
    send({{"type", "createView"}});
  post([handler = retain(handler), controller = std::move(controller)] {
    record("controllerCompleted",
           {{"created", static_cast<bool>(controller)}, {"at", clockReading()}});
    handler->Invoke(controller ? S_OK : E_FAIL, controller.get());
  });
  return S_OK;
}

HRESULT EnvironmentObject::CreateWebResourceResponse(IStream*, int, LPCWSTR, LPCWSTR,
                                                     IUnknown** response) {
  if (response)
    *response = nullptr;
  record("unimplemented", {{"method", "CreateWebResourceResponse"}});
  return E_NOTIMPL;
}

HRESULT EnvironmentObject::get_BrowserVersionString(LPWSTR* version) {
  if (!onRuntimeThread("get_BrowserVersionString"))
    return RPC_E_WRONG_THREAD;
  return copyOut(kBrowserVersion, version);
}

HRESULT EnvironmentObject::add_NewBrowserVersionAvailable(IUnknown* handler,
                                                          abi::EventRegistrationToken* token) {
  if (!onRuntimeThread("add_NewBrowserVersionAvailable"))
    return RPC_E_WRONG_THREAD;
  return newBrowserVersion_.add(handler, token);
}

HRESULT EnvironmentObject::remove_NewBrowserVersionAvailable(abi::EventRegistrationToken token) {
  if (!onRuntimeThread("remove_NewBrowserVersionAvailable"))
    return RPC_E_WRONG_THREAD;
  return newBrowserVersion_.remove(token);
}

}  // namespace vx::fake_webview2
