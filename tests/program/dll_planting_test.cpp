// DLL planting: DLLs of ours under the names of system DLLs, planted in the
// folder of a program under test (also its working folder), record on load
// that they were loaded. The setup program, started as a user would start it
// from a Downloads folder, must load none of them; our system-folder
// resolver must pass them by; and a plain LoadLibraryW in the same folder
// does pick them up, which proves the planted folder would catch a fault.
#include <windows.h>

#include <doctest/doctest.h>
#include <filesystem>
#include <set>
#include <shlobj.h>
#include <string>
#include <tlhelp32.h>
#include <vector>

#include "common/handles.h"
#include "common/text.h"
#include "support/fixtures/build_paths.h"
#include "support/fixtures/child_process.h"
#include "support/fixtures/expected_keys.h"
#include "support/fixtures/known_folder.h"
#include "support/fixtures/process_window.h"
#include "support/fixtures/registry_fixture.h"
#include "support/fixtures/scoped_environment.h"
#include "support/fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vx::test::buildPath;

constexpr char kMarkerSuffix[] = ".loaded";
constexpr char kWineDllOverrides[] = "Software\\Wine\\DllOverrides";

// A temporary folder holding every planted DLL the build made.
class PlantedFolder {
 public:
  PlantedFolder() {
    for (const auto& entry :
         fs::directory_iterator(vx::toWide(buildPath("test-programs/planted-dlls")))) {
      std::string name = vx::foldCase(vx::toUtf8(entry.path().filename().wstring()));
      if (!name.ends_with(".dll"))
        continue;
      copyIn(vx::toUtf8(entry.path().wstring()), name);
      dlls_.insert(name);
    }
    // Without dwmapi.dll the positive control below would prove nothing.
    REQUIRE(dlls_.count("dwmapi.dll") == 1);
    preferDllFiles(true);
  }
  PlantedFolder(const PlantedFolder&) = delete;
  PlantedFolder& operator=(const PlantedFolder&) = delete;
  ~PlantedFolder() { preferDllFiles(false); }

  const std::string& path() const { return folder_.path(); }
  bool planted(const std::string& dll) const { return dlls_.count(vx::foldCase(dll)) == 1; }
  // Their file names, in lower case.
  const std::set<std::string>& dlls() const { return dlls_; }

  // Copies a file beside the planted DLLs; gives its path there.
  std::string copyIn(const std::string& source, const std::string& name) const {
    std::string target = folder_ / name;
    REQUIRE_MESSAGE(CopyFileW(vx::toWide(source).c_str(), vx::toWide(target).c_str(), FALSE),
                    "cannot copy ", source);
    return target;
  }

  // The planted DLLs that have been loaded, by their markers: their names in
  // lower case, in order, separated by a space.
  std::string loaded() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(vx::toWide(folder_.path()))) {
      std::string name = vx::foldCase(vx::toUtf8(entry.path().filename().wstring()));
      if (name.size() > std::size(kMarkerSuffix) - 1 && name.ends_with(kMarkerSuffix)) {
        found.insert(name.substr(0, name.size() - (std::size(kMarkerSuffix) - 1)));
      }
    }
    std::string names;
    for (const std::string& name : found)
      names += (names.empty() ? "" : " ") + name;
    return names;
  }

 private:
  // Wine serves many system DLLs from its own built-in copies whatever lies
  // in a program's folder, and then reports the planted file's path for them.
  // Windows has no such thing: it loads the first file its search finds. While
  // the folder exists, Wine is told (in the test prefix's registry) to prefer
  // a DLL file for the planted names, so that it searches as Windows does and
  // a planted DLL can really be found.
  void preferDllFiles(bool prefer) const {
    for (const std::string& dll : dlls_) {
      std::string name = dll.substr(0, dll.size() - std::size(".dll") + 1);
      if (prefer)
        vx::test::setText(kWineDllOverrides, name, "native,builtin");
      else
        vx::test::deleteValue(kWineDllOverrides, name);
    }
  }

  vx::test::TempDir folder_;
  std::set<std::string> dlls_;
};

// Ends every process that `parent` started, and what those started in turn.
void terminateDescendants(DWORD parent) {
  std::set<DWORD> family{parent};
  for (bool grew = true; grew;) {
    grew = false;
    vx::FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = snapshot && Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
      if (family.count(entry.th32ParentProcessID) && family.insert(entry.th32ProcessID).second)
        grew = true;
    }
  }
  family.erase(parent);
  for (DWORD id : family) {
    vx::Handle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
    if (process && TerminateProcess(process.get(), 1))
      WaitForSingleObject(process.get(), 10000);
  }
}

// Runs the setup program until it ends or waits for the user (a window of
// its own is shown), then ends it and everything it started.
void runSetup(const std::string& path, const std::string& arguments) {
  vx::test::RunningProgram setup(path, arguments);
  // A bound for a hung program only; no check depends on how long it takes.
  for (int polls = 0; polls < 1200 && setup.wait(100) == STILL_ACTIVE; ++polls) {
    if (vx::test::visibleWindowOf(setup.id()))
      break;
  }
  terminateDescendants(setup.id());
}

// What a silent run may leave in the test prefix: the installation, its
// uninstall entry, autostart value and shortcuts. Removed before and after.
class InstallationCleanup {
 public:
  InstallationCleanup() { removeInstallation(); }
  InstallationCleanup(const InstallationCleanup&) = delete;
  InstallationCleanup& operator=(const InstallationCleanup&) = delete;
  ~InstallationCleanup() { removeInstallation(); }

 private:
  static void removeInstallation() {
    wchar_t localAppData[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"LOCALAPPDATA", localAppData, MAX_PATH))
      vx::test::removeTree(vx::toUtf8(localAppData) + "\\Programs\\VANTORIX");
    vx::test::deleteValue(vx::test::runKey(), "VANTORIX");
    for (const KNOWNFOLDERID* folder : {&FOLDERID_Desktop, &FOLDERID_Programs}) {
      std::wstring shortcut = vx::test::knownFolder(*folder);
      if (!shortcut.empty())
        DeleteFileW((shortcut + L"\\VANTORIX.lnk").c_str());
    }
  }

  vx::test::ScratchKey uninstallKey_{vx::test::uninstallKey()};
};

std::string systemFolder() {
  wchar_t folder[MAX_PATH];
  UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  return vx::toUtf8(std::wstring(folder, length));
}

std::string parentOf(const std::string& path) {
  size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

// The probe's answer: the module it loaded, or its exit status when none.
struct ProbeResult {
  DWORD exitCode;
  std::string module;
};

ProbeResult runProbe(const PlantedFolder& folder, const std::string& arguments) {
  std::string probe =
      folder.copyIn(buildPath("test-programs/probe-dll-load/probe_dll_load.exe"), "probe.exe");
  std::string output = folder.path() + "\\probe-result.txt";
  vx::test::ScopedCurrentFolder working(folder.path());
  DWORD code = vx::test::runToEnd(probe, arguments + " \"" + output + "\"");
  return {code, code == 0 ? vx::test::readFile(output) : std::string()};
}

}  // namespace

TEST_CASE("a plain LoadLibraryW beside the planted DLLs loads the planted copy") {
  // The positive control: under this Wine, each planted name is one that an
  // unprotected program really would pick up from its own folder.
  PlantedFolder names;
  for (const std::string& dll : names.dlls()) {
    CAPTURE(dll);
    PlantedFolder folder;
    ProbeResult result = runProbe(folder, "plain " + dll);
    REQUIRE(result.exitCode == 0);
    CHECK(vx::equalsIgnoringCase(result.module, folder.path() + "\\" + dll));
    CHECK(folder.loaded() == dll);
  }
}

TEST_CASE("the setup program loads no DLL planted in its folder") {
  struct Run {
    const char* mode;
    const char* arguments;
  };
  const Run runs[] = {{"interactive", ""}, {"silent update", "--silent"}};
  for (const Run& run : runs) {
    std::string mode = run.mode;
    CAPTURE(mode);
    InstallationCleanup cleanup;
    PlantedFolder folder;
    std::string setup = folder.copyIn(buildPath("VANTORIX-Setup.exe"), "VANTORIX-Setup.exe");
    {
      vx::test::ScopedCurrentFolder working(folder.path());
      runSetup(setup, run.arguments);
    }
    CHECK(folder.loaded() == "");
  }
}

TEST_CASE("systemFunction takes the function from the system folder, past planted DLLs") {
  struct Lookup {
    const char* dll;
    const char* function;
  };
  const Lookup lookups[] = {
      {"dwmapi.dll", "DwmSetWindowAttribute"}, {"winhttp.dll", "WinHttpOpen"},
      {"wintrust.dll", "WinVerifyTrust"},      {"crypt32.dll", "CertOpenStore"},
      {"uxtheme.dll", "SetWindowTheme"},       {"userenv.dll", "GetUserProfileDirectoryW"},
  };
  for (const Lookup& lookup : lookups) {
    std::string dll = lookup.dll;
    CAPTURE(dll);
    PlantedFolder folder;
    REQUIRE(folder.planted(lookup.dll));
    ProbeResult result =
        runProbe(folder, std::string("system ") + lookup.dll + " " + lookup.function);
    REQUIRE(result.exitCode == 0);
    CHECK(vx::equalsIgnoringCase(parentOf(result.module), systemFolder()));
    CHECK(vx::foldCase(result.module).ends_with(std::string("\\") + lookup.dll));
    CHECK(folder.loaded() == "");
  }
}
