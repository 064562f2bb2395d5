#pragma once
// Which WebView2 runtime the program would start: the one answer that the
// runtime gate and the host's loader both go by. A folder that a policy or
// the environment names replaces the installed runtimes; otherwise the
// installed channels are searched in the order the overrides give, each
// machine-wide before per user.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "common/status.h"
#include "common/webview2_overrides.h"
#include "common/webview2_registration.h"

namespace vx {

// What the browser DLL's entry point is told about its runtime: installed
// and kept up to date, or a fixed version in a folder of its own.
enum class RuntimeKind : std::int32_t { Installed = 0, FixedVersion = 1 };

// A runtime folder named in place of the installed runtimes.
struct NamedRuntimeFolder {
  std::string folder;
  std::string origin;                 // the variable or policy value that names it
  Status usable = Status::success();  // failure: a folder never to load from
};

struct RuntimeChoice {
  std::optional<NamedRuntimeFolder> named;     // when set, the only runtime there is
  std::vector<RuntimeRegistration> installed;  // otherwise every registration, in search order
};

using RegistrationReader =
    std::function<RuntimeRegistration(ReleaseChannel, const EdgeUpdateLocation&)>;

// The choice that `overrides` leave, with the registrations read by `read`
// (only where no folder is named). A named folder must be a full path: a
// relative one would be taken from beside the setup program, typically a
// Downloads folder. One inside an Edge browser's own installation
// ("\Edge\Application\") is refused with ERROR_NOT_SUPPORTED, as Microsoft's
// loader does.
RuntimeChoice chooseRuntime(const LoaderOverrides& overrides, const RegistrationReader& read);

// This process's choice: its overrides and the machine's registrations.
RuntimeChoice machineRuntimeChoice();

using BrowserDllCheck = std::function<bool(const std::string& versionFolder)>;

// Whether the folder holds the browser DLL, on disk.
bool holdsBrowserDll(const std::string& versionFolder);

// The gate's question, whether there is a runtime to start: a named folder
// counts when it is usable and holds the browser DLL; installed runtimes
// count when one is registered with a present version and its folder, as
// the runtime's installer records it (the gate does not look into that
// folder).
bool runtimeAvailable(const RuntimeChoice& choice,
                      const BrowserDllCheck& holdsDll = holdsBrowserDll);

struct BrowserDll {
  std::string path;  // full path of EmbeddedBrowserWebView.dll
  RuntimeKind kind = RuntimeKind::Installed;
};

// The loader's question, which browser DLL to load: the named folder's, or
// that of the first registration that qualifies and whose folder holds it.
// Failing, there is no runtime to start: the message names the DLLs looked
// for in vain.
Result<BrowserDll> locateBrowserDll(const RuntimeChoice& choice,
                                    const BrowserDllCheck& holdsDll = holdsBrowserDll);

}  // namespace vx
