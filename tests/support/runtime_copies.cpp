#include <windows.h>

#include <doctest/doctest.h>

#include "common/text.h"
#include "support/build_paths.h"
#include "support/runtime_copies.h"

namespace vx::test {

namespace {

const char* const kProbeFiles[] = {"EmbeddedBrowserWebView.dll", "probe_webview2_runtime_part.dll"};

HMODULE loadedCopy(const std::string& folder) {
  return GetModuleHandleW(toWide(probeDll(folder)).c_str());
}

template <class Function>
Function probeFunction(HMODULE probe, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(probe, name)));
}

}  // namespace

std::string probeDll(const std::string& folder) {
  return folder + "\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
}

ProbeRuntimes::~ProbeRuntimes() {
  for (const std::string& folder : folders_) {
    // Every load counts; the loader loads again for a second start.
    for (int loads = 0; loads < 16; ++loads) {
      HMODULE copy = loadedCopy(folder);
      if (!copy)
        break;
      FreeLibrary(copy);
    }
  }
}

std::string ProbeRuntimes::add(const std::string& name) {
  std::string folder = addEmpty(name);
  const std::string dlls = folder + "\\EBWebView\\x64";
  makeDirectory(folder + "\\EBWebView");
  makeDirectory(dlls);
  const std::string built = buildPath("test-programs/probe-webview2-runtime/EBWebView/x64");
  for (const char* file : kProbeFiles) {
    REQUIRE(
        CopyFileW(toWide(built + "\\" + file).c_str(), toWide(dlls + "\\" + file).c_str(), TRUE));
  }
  return folder;
}

std::string ProbeRuntimes::addEmpty(const std::string& name) {
  std::string folder = root_ / name;
  makeDirectory(folder);
  folders_.push_back(folder);
  return folder;
}

ProbeRecord ProbeRuntimes::record(const std::string& folder) const {
  HMODULE copy = loadedCopy(folder);
  if (!copy)
    return {};
  auto read = probeFunction<ProbeRecordFunction>(copy, "probeRecord");
  REQUIRE(static_cast<bool>(read));
  return *read();
}

void ProbeRuntimes::reset() const {
  for (const std::string& folder : folders_) {
    if (HMODULE copy = loadedCopy(folder)) {
      if (auto clear = probeFunction<ProbeResetFunction>(copy, "probeReset"))
        clear();
    }
  }
}

}  // namespace vx::test
