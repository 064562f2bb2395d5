// The runtime's browser DLL: its one export creates the environment, the
// way the real EmbeddedBrowserWebView.dll does for the loader.
#include <windows.h>

#include <objbase.h>
#include <string>

#include "support/fakes/webview2_runtime/browser_process.h"
#include "support/fakes/webview2_runtime/clock.h"
#include "support/fakes/webview2_runtime/dispatcher.h"
#include "support/fakes/webview2_runtime/environment.h"
#include "support/fakes/webview2_runtime/harness_messages.h"
#include "support/fakes/webview2_runtime/report.h"
#include "support/fakes/webview2_runtime/runtime.h"
#include "support/fakes/webview2_runtime/session.h"
#include "support/fakes/webview2_runtime/wire.h"

namespace vx::fake_webview2 {

namespace {

int calls = 0;
bool started = false;

// The real runtime's default: beside the program, named after it.
std::string defaultUserDataFolder() {
  wchar_t path[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  return utf8(path) + ".WebView2";
}

std::string optionText(abi::EnvironmentOptions* options,
                       HRESULT (STDMETHODCALLTYPE abi::EnvironmentOptions::*get)(LPWSTR*)) {
  LPWSTR value = nullptr;
  if (FAILED((options->*get)(&value)) || !value)
    return {};
  CoTaskMem owner(value);
  return utf8(value);
}

Json optionsRecord(IUnknown* given) {
  if (!given)
    return nullptr;
  ComPtr<abi::EnvironmentOptions> options;
  if (FAILED(given->QueryInterface(abi::kIidEnvironmentOptions, options.putVoid())))
    return "no ICoreWebView2EnvironmentOptions";
  using O = abi::EnvironmentOptions;
  return {
      {"additionalBrowserArguments", optionText(options.get(), &O::get_AdditionalBrowserArguments)},
      {"language", optionText(options.get(), &O::get_Language)},
      {"targetCompatibleBrowserVersion",
       optionText(options.get(), &O::get_TargetCompatibleBrowserVersion)}};
}

// The thread must be a single-threaded apartment, as for the real runtime.
HRESULT apartmentCheck() {
  APTTYPE type;
  APTTYPEQUALIFIER qualifier;
  if (FAILED(CoGetApartmentType(&type, &qualifier)))
    return CO_E_NOTINITIALIZED;
  return type == APTTYPE_STA || type == APTTYPE_MAINSTA ? S_OK : RPC_E_CHANGED_MODE;
}

// The first call makes the runtime's thread, its hidden window and the line.
bool start() {
  if (started)
    return true;
  setRuntimeThread(GetCurrentThreadId());
  started = startDispatcher() && connectHarness(variable(L"VX_TEST_RUNTIME"), receiveHarnessLine);
  return started;
}

HRESULT createEnvironment(bool first, int runtimeType, PCWSTR folder, IUnknown* options,
                          abi::EnvironmentCompletedHandler* handler) {
  // Before the line to the harness is made: the host's time ends here.
  Json calledAt = clockReading();
  ++calls;
  if (!start())
    return E_FAIL;
  if (!onRuntimeThread("CreateWebViewEnvironmentWithOptionsInternal"))
    return RPC_E_WRONG_THREAD;
  std::string userDataFolder = folder && *folder ? utf8(folder) : defaultUserDataFolder();
  HRESULT apartment = apartmentCheck();
  record("environment", {{"call", calls},
                         {"firstArgument", first},
                         {"runtimeType", runtimeType},
                         {"userDataFolder", folder ? Json(utf8(folder)) : Json(nullptr)},
                         {"options", optionsRecord(options)},
                         {"apartment", apartment == S_OK ? "sta" : "not sta"},
                         {"at", calledAt},
                         {"processStart", processStartEpochMs()},
                         {"loaded", loadedReading()}});
  // 0: an installed runtime; 1: a fixed version in a folder of its own.
  const bool knownType = runtimeType == 0 || runtimeType == 1;
  if (!knownType)
    violation("runtimeType", {{"value", runtimeType}});
  if (FAILED(apartment))
    return apartment;
  if (!knownType)
    return E_INVALIDARG;
  if (!handler)
    return E_POINTER;
  if (failureRequested("environment") || (failureRequested("environment-once") && calls == 1))
    return E_FAIL;
  if (!startBrowserProcess(userDataFolder))
    return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  ComPtr<EnvironmentObject> environment;
  if (!failureRequested("environment-completion") &&
      !(failureRequested("environment-completion-once") && calls == 1))
    environment = make<EnvironmentObject>();
  post([handler = retain(handler), environment = std::move(environment)] {
    record("environmentCompleted", {{"success", static_cast<bool>(environment)}});
    handler->Invoke(environment ? S_OK : E_FAIL, environment.get());
  });
  return S_OK;
}

}  // namespace

}  // namespace vx::fake_webview2

using namespace vx::fake_webview2;

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(bool first, int runtimeType, PCWSTR userDataFolder,
                                                IUnknown* options,
                                                abi::EnvironmentCompletedHandler* handler) {
  try {
    return createEnvironment(first, runtimeType, userDataFolder, options, handler);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    noteLoaded();
    setRuntimeModule(module);
    DisableThreadLibraryCalls(module);
  } else if (reason == DLL_PROCESS_DETACH) {
    try {
      if (!reserved)
        violation("unloaded");  // the runtime must stay loaded while the process runs
      writeReport(reserved != nullptr);
    } catch (...) {
    }
  }
  return TRUE;
}
