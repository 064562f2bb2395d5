#pragma once
// What the whole test runtime shares: the thread that owns every object, the
// line to the harness, and the records of what the host did.
#include <windows.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "support/fixtures/utf_text.h"

namespace vx::fake_webview2 {

using Json = nlohmann::ordered_json;

using vx::test::utf8;
using vx::test::wide;
// An environment variable of the process, empty when unset.
std::string variable(const wchar_t* name);

// The DLL's own module, for window classes and the helper program's path.
HINSTANCE runtimeModule();
void setRuntimeModule(HINSTANCE module);

// The thread that created the first environment; every object belongs to it.
void setRuntimeThread(DWORD thread);
// True on the runtime's thread; otherwise the call is recorded as a violation
// (the real runtime answers such a call with RPC_E_WRONG_THREAD).
bool onRuntimeThread(const char* method);

// Sends a message to the harness (any thread; dropped when not connected).
void send(const Json& message);
// Sends one record of what the host did: {"type":"record","kind":kind,...details}.
void record(std::string_view kind, Json details = Json::object());
// A broken rule of the runtime's contract: recorded, and listed in the report.
void violation(std::string_view what, Json details = Json::object());
Json violations();

// Runs work later on the runtime's thread, from its message loop: the way the
// real runtime delivers completions and events, never inside the host's call.
// The work may own references (move-only); they go when it has run.
void postWork(std::function<void()> work);
template <class Work>
void post(Work work) {
  auto held = std::make_shared<Work>(std::move(work));
  postWork([held] { (*held)(); });
}

// Failure modes chosen by tests through VX_TEST_RUNTIME_FAIL.
bool failureRequested(std::string_view mode);

// VX_TEST_RUNTIME_OLD=1: a runtime from before every newer interface version
// (Controller2 and on, Settings2 and on). It answers only the base interfaces,
// and a call to a method they lack is a violation: on such a runtime the slot
// does not exist.
bool oldRuntime();
// False for an interface this runtime is too old to have.
bool hasInterface(REFIID iid);

// HRESULT of a call on a closed controller or its web view.
inline const HRESULT kClosed = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

}  // namespace vx::fake_webview2
