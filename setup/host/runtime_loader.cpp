#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "common/path.h"
#include "common/text.h"
#include "host/com_callback.h"
#include "host/completion.h"
#include "host/runtime_loader.h"

namespace vx {

namespace {

using EnvironmentCompleted = wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler;

// The browser DLL's entry point. The first parameter is a C++ bool the
// runtime expects to be true (its documented name: checkRunningInstance);
// the second is the runtime type (RuntimeKind).
using CreateEnvironmentFunction = HRESULT(STDAPICALLTYPE*)(bool, std::int32_t, PCWSTR,
                                                           wv2::ICoreWebView2EnvironmentOptions*,
                                                           EnvironmentCompleted*);

constexpr char kCreateEnvironmentExport[] = "CreateWebViewEnvironmentWithOptionsInternal";

using EnvironmentCompletion = Completion<ComPtr<wv2::ICoreWebView2Environment>>;

// The DLL by its full path. Its own dependencies (the runtime ships several
// beside it) are searched in its folder and then in the system folder only:
// never in our program's folder (a Downloads folder may hold planted DLLs),
// the current folder or PATH. LOAD_WITH_ALTERED_SEARCH_PATH would add those
// back, and the process-wide default set at start-up (system folder only)
// would miss the runtime's own folder. Deliberately never freed: the runtime's
// objects and threads live as long as the process.
Result<CreateEnvironmentFunction> loadCreateFunction(const std::string& dllPath) {
  const std::wstring path = toWide(dllPath);
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr,
                                  LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module)
    return lastErrorFailure({dllPath});
  auto create = reinterpret_cast<CreateEnvironmentFunction>(
      reinterpret_cast<void*>(GetProcAddress(module, kCreateEnvironmentExport)));
  if (!create)
    return lastErrorFailure({dllPath, " (", kCreateEnvironmentExport, ")"});
  return create;
}

// One call of the entry point with a handler of its own, so that a failed
// first attempt cannot leave a report behind for the second.
HRESULT startCreation(CreateEnvironmentFunction create, RuntimeKind kind,
                      const std::wstring& folder,
                      const std::shared_ptr<EnvironmentCompletion>& completion) {
  auto handler = makeCallback<EnvironmentCompleted>(
      [completion](HRESULT result, wv2::ICoreWebView2Environment* created) {
        completion->result = result;
        // Hand on only what answers as an environment, with our own reference.
        completion->value = wv2::queryInterface<wv2::ICoreWebView2Environment>(created);
        completion->done = true;
      });
  return create(true, static_cast<std::int32_t>(kind), folder.c_str(), nullptr, handler.get());
}

std::chrono::milliseconds timeLeft(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return std::max(left, std::chrono::milliseconds(0));
}

// One start of the runtime, from choosing it to its report.
struct Start {
  Result<BrowserEnvironment> result;
  bool reportedFailure = false;  // the runtime's handler reported a failure code
};

Start startRuntime(const std::wstring& folder, std::chrono::steady_clock::time_point deadline,
                   std::string_view what) {
  Result<BrowserDll> dll = findBrowserDll();
  if (!dll.ok())
    return {dll.failure()};
  Result<CreateEnvironmentFunction> create = loadCreateFunction(dll->path);
  if (!create.ok())
    return {create.failure()};

  auto completion = std::make_shared<EnvironmentCompletion>();
  HRESULT started = startCreation(create.value(), dll->kind, folder, completion);
  if (FAILED(started)) {  // as other loaders do: a refusal can be passing
    completion = std::make_shared<EnvironmentCompletion>();
    started = startCreation(create.value(), dll->kind, folder, completion);
  }
  if (FAILED(started))
    return {hresultFailure(what, started)};

  // Ends early only when the program is asked to end; that request is left
  // for the caller's own loop.
  if (!awaitCompletion(completion, timeLeft(deadline)))
    return {Status::failure("the browser runtime did not report its environment in time")};
  if (FAILED(completion->result))
    return {hresultFailure(what, completion->result), true};
  if (!completion->value)
    return {Status::failure("the browser runtime gave no ICoreWebView2Environment")};
  return {std::move(completion->value)};
}

}  // namespace

Result<BrowserDll> findBrowserDll() {
  return locateBrowserDll(machineRuntimeChoice());
}

Result<BrowserEnvironment> createEnvironment(const std::string& userDataFolder,
                                             std::chrono::milliseconds timeLimit) {
  // Given no folder, the runtime makes its profile beside the program (a
  // Downloads folder); given a relative one, under whatever folder is current.
  if (!isAbsolutePath(userDataFolder))
    return Status::failure("the browser's data folder is not a full path: " + userDataFolder);
  const std::wstring folder = toWide(userDataFolder);
  const auto deadline = std::chrono::steady_clock::now() + timeLimit;
  Start first = startRuntime(folder, deadline, "creating the browser environment");
  if (!first.reportedFailure)
    return std::move(first.result);
  // A first start can fail for a passing reason: an update swapping the
  // runtime's version folder at that moment, a browser process that could
  // not start. One more, and only one.
  return std::move(startRuntime(folder, deadline, "creating the browser environment again").result);
}

}  // namespace vx
