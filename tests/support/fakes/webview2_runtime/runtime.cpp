#include <atomic>
#include <mutex>

#include "support/fakes/webview2_runtime/dispatcher.h"
#include "support/fakes/webview2_runtime/runtime.h"
#include "support/fakes/webview2_runtime/webview2_abi.h"
#include "support/fakes/webview2_runtime/wire.h"

namespace vx::fake_webview2 {

namespace {

HINSTANCE module = nullptr;
std::atomic<DWORD> runtimeThread{0};

struct Violations {
  std::mutex lock;
  Json list = Json::array();
};
Violations& violationList() {
  static auto* list = new Violations;  // read by the report at process exit
  return *list;
}

}  // namespace

std::string variable(const wchar_t* name) {
  DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0)
    return {};
  std::wstring value(n, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), n));
  return utf8(value);
}

HINSTANCE runtimeModule() {
  return module;
}

void setRuntimeModule(HINSTANCE m) {
  module = m;
}

void setRuntimeThread(DWORD thread) {
  runtimeThread = thread;
}

bool onRuntimeThread(const char* method) {
  if (GetCurrentThreadId() == runtimeThread)
    return true;
  violation("wrongThread", {{"method", method}});
  return false;
}

void send(const Json& message) {
  sendLine(message.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void record(std::string_view kind, Json details) {
  Json message = {{"type", "record"}, {"kind", kind}};
  for (auto& [key, value] : details.items())
    message[key] = value;
  send(message);
}

void violation(std::string_view what, Json details) {
  details["what"] = what;
  {
    std::lock_guard hold(violationList().lock);
    violationList().list.push_back(details);
  }
  record("violation", details);
}

Json violations() {
  std::lock_guard hold(violationList().lock);
  return violationList().list;
}

void postWork(std::function<void()> work) {
  postToRuntimeThread(std::move(work));
}

bool failureRequested(std::string_view mode) {
  return variable(L"VX_TEST_RUNTIME_FAIL") == mode;
}

bool oldRuntime() {
  return variable(L"VX_TEST_RUNTIME_OLD") == "1";
}

bool hasInterface(REFIID iid) {
  for (const GUID& newer : {abi::kIidController2, abi::kIidController3, abi::kIidController4,
                            abi::kIidSettings2, abi::kIidSettings3}) {
    if (iid == newer)
      return !oldRuntime();
  }
  return true;
}

}  // namespace vx::fake_webview2
