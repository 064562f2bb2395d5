// The probe runtime: a browser DLL of our own that records how the host's
// loader calls it and reports back the way the runtime does, later, on the
// calling thread. Its declarations are its own, written from the runtime's
// interface facts, not the host's header.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <objbase.h>
#include <string>

#include "support/probes/webview2_runtime_record.h"

extern "C" __declspec(dllimport) const wchar_t* probeRuntimeVersion();

namespace probe {

using vx::test::ProbeRecord;

const GUID kEnvironmentIid = {
    0xB96D755E, 0x0319, 0x4E92, {0xA2, 0x96, 0x23, 0x43, 0x6F, 0x46, 0xA1, 0xFC}};
const GUID kCompletedHandlerIid = {
    0x4E8A3389, 0xC9D8, 0x4BD2, {0xB6, 0xB5, 0x12, 0x4F, 0xEE, 0x6C, 0xC1, 0x4D}};

struct CompletedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, IUnknown* environment) = 0;
};

// Slots 3 to 7 of the environment; only the version string does anything.
class Environment final : public IUnknown {
 public:
  explicit Environment(bool answersAsEnvironment) : answersAsEnvironment_(answersAsEnvironment) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (IsEqualGUID(iid, IID_IUnknown) ||
        (answersAsEnvironment_ && IsEqualGUID(iid, kEnvironmentIid))) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&count_); }
  ULONG STDMETHODCALLTYPE Release() override {
    LONG left = InterlockedDecrement(&count_);
    if (left == 0)
      delete this;
    return static_cast<ULONG>(left);
  }
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(HWND, IUnknown*) {
    return E_NOTIMPL;
  }
  virtual HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream*, int, LPCWSTR, LPCWSTR,
                                                              IUnknown**) {
    return E_NOTIMPL;
  }
  virtual HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) {
    const wchar_t* text = probeRuntimeVersion();
    size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
    *version = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!*version)
      return E_OUTOFMEMORY;
    std::memcpy(*version, text, bytes);
    return S_OK;
  }
  virtual HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(IUnknown*, std::int64_t*) {
    return E_NOTIMPL;
  }
  virtual HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(std::int64_t) {
    return E_NOTIMPL;
  }

 private:
  ~Environment() = default;
  bool answersAsEnvironment_;
  LONG count_ = 1;
};

ProbeRecord record;
CompletedHandler* pending = nullptr;
std::wstring pendingReport;
bool pendingFailure = false;
std::wstring pendingMove;

std::wstring setting() {
  wchar_t buffer[256] = L"";
  GetEnvironmentVariableW(L"VX_PROBE_RUNTIME", buffer, 256);
  return buffer;
}

int refusals(const std::wstring& words) {
  size_t at = words.find(L"refuse=");
  return at == std::wstring::npos ? 0 : _wtoi(words.c_str() + at + 7);
}

std::wstring report(const std::wstring& words) {
  size_t at = words.find(L"report=");
  if (at == std::wstring::npos)
    return L"ok";
  std::wstring rest = words.substr(at + 7);
  return rest.substr(0, rest.find_first_of(L", "));
}

// The rest of the words after "move-to=".
std::wstring moveTarget(const std::wstring& words) {
  size_t at = words.find(L"move-to=");
  return at == std::wstring::npos ? std::wstring() : words.substr(at + 8);
}

bool failsThisTime(const std::wstring& report) {
  return report == L"failure" || (report == L"failure-once" && record.calls == 1);
}

// What an update does to the per-user registration while a start is under way.
void moveRegistration(const std::wstring& folder) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER,
                      L"Software\\Microsoft\\EdgeUpdate\\ClientState\\"
                      L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}",
                      0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExW(key, L"EBWebView", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                 static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

void checkHandler(CompletedHandler* handler) {
  void* self = nullptr;
  record.handlerAnswersOwnIid =
      handler->QueryInterface(kCompletedHandlerIid, &self) == S_OK && self == handler;
  if (self)
    static_cast<IUnknown*>(self)->Release();
  void* other = reinterpret_cast<void*>(0x1);
  record.handlerRefusesOthers =
      handler->QueryInterface(kEnvironmentIid, &other) == E_NOINTERFACE && other == nullptr;
}

void CALLBACK reportLater(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  CompletedHandler* handler = pending;
  pending = nullptr;
  if (!handler)
    return;
  if (pendingFailure) {
    if (!pendingMove.empty()) {
      moveRegistration(pendingMove);
      // The runtime found there is sound: its copy of the probe, with a
      // record of its own, reports success.
      SetEnvironmentVariableW(L"VX_PROBE_RUNTIME", nullptr);
    }
    record.handlerResult = handler->Invoke(E_ACCESSDENIED, nullptr);
  } else {
    auto* environment = new Environment(pendingReport != L"stranger");
    record.handlerResult = handler->Invoke(S_OK, environment);
    environment->Release();  // the host keeps its own reference
  }
  record.handlerReleased = handler->Release() == 0;
}

}  // namespace probe

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(bool checked, std::int32_t runtimeType,
                                                PCWSTR userDataFolder, IUnknown* options,
                                                probe::CompletedHandler* handler) {
  using namespace probe;
  std::wstring words = setting();
  ++record.calls;
  unsigned char firstByte = 0;
  std::memcpy(&firstByte, &checked, 1);
  record.firstArgument = firstByte;
  record.runtimeType = runtimeType;
  lstrcpynW(record.userDataFolder, userDataFolder ? userDataFolder : L"", MAX_PATH);
  record.optionsGiven = options != nullptr;
  if (record.calls <= refusals(words))
    return E_UNEXPECTED;
  if (!handler)
    return E_POINTER;
  checkHandler(handler);
  handler->AddRef();
  pending = handler;
  pendingReport = report(words);
  pendingFailure = failsThisTime(pendingReport);
  pendingMove = moveTarget(words);
  if (pendingReport != L"never")
    SetTimer(nullptr, 0, 1, &reportLater);
  return S_OK;
}

extern "C" __declspec(dllexport) const vx::test::ProbeRecord* __cdecl probeRecord() {
  return &probe::record;
}

extern "C" __declspec(dllexport) void __cdecl probeReset() {
  probe::record = {};
}
