#include <algorithm>

#include "common/file_info.h"
#include "common/path.h"
#include "common/text.h"
#include "common/webview2_runtime_choice.h"

namespace vx {

namespace {

Status namedFolderUsable(const std::string& folder, const std::string& origin) {
  const std::string what = "the WebView2 runtime folder that " + origin + " names";
  if (!isAbsolutePath(folder))
    return Status::failure(what + " is not a full path: " + folder);
  // The browser of an Edge channel is no runtime to run on its own.
  if ((foldCase(cleanPath(folder)) + "\\").find("\\edge\\application\\") != std::string::npos)
    return windowsFailure(what + " belongs to a Microsoft Edge browser: " + folder,
                          ERROR_NOT_SUPPORTED);
  return Status::success();
}

Result<BrowserDll> namedBrowserDll(const NamedRuntimeFolder& named,
                                   const BrowserDllCheck& holdsDll) {
  if (!named.usable.ok())
    return named.usable;
  if (!holdsDll(named.folder))
    return windowsFailure("the WebView2 runtime folder that " + named.origin +
                              " names has no browser DLL: " + browserDllPath(named.folder),
                          ERROR_FILE_NOT_FOUND);
  return BrowserDll{browserDllPath(named.folder), RuntimeKind::FixedVersion};
}

}  // namespace

RuntimeChoice chooseRuntime(const LoaderOverrides& overrides, const RegistrationReader& read) {
  RuntimeChoice choice;
  if (const auto& folder = overrides.browserFolder) {
    choice.named = NamedRuntimeFolder{folder->value, folder->origin,
                                      namedFolderUsable(folder->value, folder->origin)};
    return choice;
  }
  // The channel decides first; within it, machine-wide before per user.
  for (ReleaseChannel channel : channelSearchOrder(overrides.searchKind, overrides.channels)) {
    for (const EdgeUpdateLocation* location : kRuntimeLocations)
      choice.installed.push_back(read(channel, *location));
  }
  return choice;
}

RuntimeChoice machineRuntimeChoice() {
  return chooseRuntime(processLoaderOverrides(),
                       [](ReleaseChannel channel, const EdgeUpdateLocation& location) {
                         return readRuntimeRegistration(location, channel);
                       });
}

bool holdsBrowserDll(const std::string& versionFolder) {
  return isFile(browserDllPath(versionFolder));
}

bool runtimeAvailable(const RuntimeChoice& choice, const BrowserDllCheck& holdsDll) {
  if (choice.named)
    return choice.named->usable.ok() && holdsDll(choice.named->folder);
  return std::any_of(choice.installed.begin(), choice.installed.end(), qualifies);
}

Result<BrowserDll> locateBrowserDll(const RuntimeChoice& choice, const BrowserDllCheck& holdsDll) {
  if (choice.named)
    return namedBrowserDll(*choice.named, holdsDll);
  std::string missing;  // DLLs that registrations name but that are not there
  auto folder = chooseBrowserFolder(choice.installed, [&](const std::string& folder) {
    if (holdsDll(folder))
      return true;
    missing += (missing.empty() ? "" : "; ") + browserDllPath(folder);
    return false;
  });
  if (folder)
    return BrowserDll{browserDllPath(*folder), RuntimeKind::Installed};
  if (!missing.empty())
    return Status::failure("the registered WebView2 runtime has no browser DLL: " + missing);
  return Status::failure("no WebView2 runtime is registered");
}

}  // namespace vx
