#include "common/handles.h"
#include "support/fakes/webview2_runtime/browser_process.h"
#include "support/fakes/webview2_runtime/runtime.h"

namespace vx::fake_webview2 {

namespace {

Handle closeSignal;
DWORD processId = 0;

Handle inheritableEvent() {
  SECURITY_ATTRIBUTES attributes = {sizeof(attributes), nullptr, TRUE};
  return Handle(CreateEventW(&attributes, TRUE, FALSE, nullptr));
}

// msedgewebview2.exe lives in the version folder, two levels above the DLL.
std::wstring helperPath() {
  wchar_t path[MAX_PATH * 2] = {};
  GetModuleFileNameW(runtimeModule(), path, MAX_PATH * 2);
  std::wstring folder = path;
  for (int up = 0; up < 3; ++up)
    folder.erase(folder.find_last_of(L'\\'));
  return folder + L"\\msedgewebview2.exe";
}

std::wstring handleText(HANDLE h) {
  return std::to_wstring(reinterpret_cast<uintptr_t>(h));
}

}  // namespace

bool startBrowserProcess(const std::string& userDataFolder) {
  if (processId)
    return true;
  Handle ready = inheritableEvent();
  closeSignal = inheritableEvent();
  HANDLE self = nullptr;
  DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, SYNCHRONIZE,
                  TRUE, 0);
  Handle host(self);
  std::wstring command = L"\"" + helperPath() + L"\" \"--user-data-dir=" + wide(userDataFolder) +
                         L"\" --vx-handles=" + handleText(closeSignal.get()) + L"," +
                         handleText(host.get()) + L"," + handleText(ready.get());
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &info))
    return false;
  Handle process(info.hProcess), thread(info.hThread);
  HANDLE waits[] = {ready.get(), process.get()};
  if (WaitForMultipleObjects(2, waits, FALSE, 10000) != WAIT_OBJECT_0)
    return false;
  processId = info.dwProcessId;
  return true;
}

DWORD browserProcessId() {
  return processId;
}

void releaseBrowserProcess() {
  if (closeSignal)
    SetEvent(closeSignal.get());
}

}  // namespace vx::fake_webview2
