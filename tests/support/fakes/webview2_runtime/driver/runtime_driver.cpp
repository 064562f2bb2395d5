// A minimal host for checking the test runtime and its harness on their own,
// written from the same interface facts as the runtime but sharing nothing
// with the setup program's window. It finds the runtime through the
// registry, opens a window with a control, answers every page message by
// echoing it (ExecuteScript and PostWebMessageAsJson), and on close closes
// the controller, waits for the browser process unless told not to, and
// removes the user-data folder.
//   runtime_driver.exe [cancel-navigation | cancel-other] [refuse-windows] [no-wait]
//                      [keep-web-view] [call-from-thread] [call-after-close]
// cancel-navigation cancels every navigation, cancel-other all but the
// document's own (about:blank); refuse-windows handles every new window; the
// last three break the runtime's rules on purpose, for its report.
// Exit status: 0 when the user-data folder is gone at the end, 1 otherwise,
// 2 when the control could not be made.
#include <windows.h>

#include <functional>
#include <objbase.h>
#include <shellapi.h>
#include <string>
#include <thread>
#include <type_traits>

#include "common/handles.h"
#include "support/fakes/webview2_runtime/webview2_abi.h"

namespace abi = vx::fake_webview2::abi;
using vx::ComPtr;

namespace {

// A handler made from a function; Iid is the only interface it answers.
template <class Interface, class... Args>
class Handler final : public Interface {
 public:
  explicit Handler(std::function<HRESULT(Args...)> f) : f_(std::move(f)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = iid == IID_IUnknown ? this : nullptr;
    if (!*out)
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (left == 0)
      delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return f_(args...); }

 private:
  virtual ~Handler() = default;
  std::function<HRESULT(Args...)> f_;
  ULONG refs_ = 1;
};

template <class Interface, class... Args>
ComPtr<Interface> handler(std::type_identity_t<std::function<HRESULT(Args...)>> f) {
  ComPtr<Interface> owner;
  *owner.put() = new Handler<Interface, Args...>(std::move(f));
  return owner;
}

bool has(const wchar_t* option) {
  return wcsstr(GetCommandLineW(), option) != nullptr;
}

std::wstring registryText(const wchar_t* key, const wchar_t* value) {
  wchar_t data[MAX_PATH * 2] = {};
  DWORD size = sizeof(data);
  RegGetValueW(HKEY_CURRENT_USER, key, value, RRF_RT_REG_SZ, nullptr, data, &size);
  return data;
}

void pumpUntil(const bool& done) {
  MSG message;
  while (!done && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY)
    PostQuitMessage(0);
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND makeWindow() {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"VxRuntimeDriver";
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, L"VxRuntimeDriver", L"Runtime driver", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                         40, 40, 640, 480, nullptr, nullptr, windowClass.hInstance, nullptr);
}

std::wstring userDataFolder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"vx-driver-webview";
}

using CreateFunction = HRESULT(STDAPICALLTYPE*)(bool, int, PCWSTR, IUnknown*,
                                                abi::EnvironmentCompletedHandler*);

ComPtr<abi::Environment> createEnvironment() {
  const wchar_t* state =
      L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
  std::wstring dll =
      registryText(state, L"EBWebView") + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
  auto create = reinterpret_cast<CreateFunction>(reinterpret_cast<void*>(
      GetProcAddress(LoadLibraryW(dll.c_str()), "CreateWebViewEnvironmentWithOptionsInternal")));
  ComPtr<abi::Environment> environment;
  bool done = false;
  auto completed = handler<abi::EnvironmentCompletedHandler, HRESULT, abi::Environment*>(
      [&](HRESULT, abi::Environment* created) {
        if (created) {
          created->AddRef();
          *environment.put() = created;
        }
        done = true;
        return S_OK;
      });
  if (!create || FAILED(create(true, 0, userDataFolder().c_str(), nullptr, completed.get())))
    return {};
  pumpUntil(done);
  return environment;
}

ComPtr<abi::Controller> createController(abi::Environment* environment, HWND window) {
  ComPtr<abi::Controller> controller;
  bool done = false;
  auto completed = handler<abi::ControllerCompletedHandler, HRESULT, abi::Controller*>(
      [&](HRESULT, abi::Controller* created) {
        if (created) {
          created->AddRef();
          *controller.put() = created;
        }
        done = true;
        return S_OK;
      });
  if (FAILED(environment->CreateCoreWebView2Controller(window, completed.get())))
    return {};
  pumpUntil(done);
  return controller;
}

void addHandlers(abi::WebView* view) {
  abi::EventRegistrationToken token;
  auto echo =
      handler<abi::WebMessageReceivedHandler, abi::WebView*, abi::WebMessageReceivedEventArgs*>(
          [](abi::WebView* sender, abi::WebMessageReceivedEventArgs* args) {
            LPWSTR json = nullptr;
            args->get_WebMessageAsJson(&json);
            vx::CoTaskMem owner(json);
            sender->ExecuteScript((L"window.driverEcho = " + std::wstring(json)).c_str(), nullptr);
            sender->PostWebMessageAsJson(json);
            return S_OK;
          });
  view->add_WebMessageReceived(echo.get(), &token);
  bool cancelAll = has(L"cancel-navigation"), cancelOther = has(L"cancel-other");
  auto starting =
      handler<abi::NavigationStartingHandler, abi::WebView*, abi::NavigationStartingEventArgs*>(
          [=](abi::WebView*, abi::NavigationStartingEventArgs* args) {
            LPWSTR uri = nullptr;
            args->get_Uri(&uri);
            vx::CoTaskMem owner(uri);
            bool own = uri && std::wstring(uri) == L"about:blank";
            return args->put_Cancel(cancelAll || (cancelOther && !own));
          });
  view->add_NavigationStarting(starting.get(), &token);
  if (has(L"refuse-windows")) {
    auto refuse =
        handler<abi::NewWindowRequestedHandler, abi::WebView*, abi::NewWindowRequestedEventArgs*>(
            [](abi::WebView*, abi::NewWindowRequestedEventArgs* args) {
              return args->put_Handled(TRUE);
            });
    view->add_NewWindowRequested(refuse.get(), &token);
  }
}

void addScriptAndNavigate(abi::WebView* view) {
  bool added = false;
  auto completed = handler<abi::StringCompletedHandler, HRESULT, LPCWSTR>([&](HRESULT, LPCWSTR) {
    added = true;
    return S_OK;
  });
  view->AddScriptToExecuteOnDocumentCreated(L"window.driverScript = 'present';", completed.get());
  pumpUntil(added);
  view->NavigateToString(
      L"<!doctype html><title>driver</title><body style='background:#2a6'>"
      L"<button id=send onclick='chrome.webview.postMessage({hello:\"driver\"})'>send</button>"
      L"<a id=away href='http://elsewhere.test/'>away</a>"
      L"<a id=popup target=_blank href='http://popup.test/'>popup</a>");
}

bool removeFolder(const std::wstring& folder) {
  std::wstring from = folder + L'\0';
  SHFILEOPSTRUCTW operation = {};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags = FOF_NO_UI;
  SHFileOperationW(&operation);
  return GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES;
}

int run() {
  vx::ComApartment com(COINIT_APARTMENTTHREADED);
  HWND window = makeWindow();
  ComPtr<abi::Environment> environment = createEnvironment();
  ComPtr<abi::Controller> controller =
      environment ? createController(environment.get(), window) : ComPtr<abi::Controller>();
  if (!controller)
    return 2;
  ComPtr<abi::WebView> view;
  controller->get_CoreWebView2(view.put());
  ComPtr<abi::Settings> settings;
  view->get_Settings(settings.put());
  settings->put_AreDevToolsEnabled(FALSE);
  RECT client;
  GetClientRect(window, &client);
  controller->put_Bounds(client);
  addHandlers(view.get());
  addScriptAndNavigate(view.get());
  bool never = false;
  pumpUntil(never);  // until the window is destroyed
  UINT32 browser = 0;
  view->get_BrowserProcessId(&browser);
  if (has(L"call-from-thread"))
    std::thread([&view] { view->ExecuteScript(L"1", nullptr); }).join();
  controller->Close();
  if (has(L"call-after-close"))
    controller->put_IsVisible(FALSE);
  if (!has(L"no-wait")) {
    vx::Handle process(OpenProcess(SYNCHRONIZE, FALSE, browser));
    WaitForSingleObject(process.get(), 5000);
  }
  if (has(L"keep-web-view"))
    view->AddRef();  // a reference never released, on purpose
  return removeFolder(userDataFolder()) ? 0 : 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  try {
    return run();
  } catch (...) {
    return 3;
  }
}
