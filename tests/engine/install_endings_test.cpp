// Every way an installation ends, with the stage that ends it, in one table:
// the stage last announced, the user's message, the code of the call that
// failed, and what is left on disk and in the registry. No half installation:
// a failure leaves no ".neu" of ours, and the earlier version stays where the
// failing stage comes before its replacement.
//
// Endings proven elsewhere, in the same way, and not repeated here:
// - another installation of this user running: this one waits at its first
//   stage (install_lock_test.cpp);
// - a folder inside the browser's data folder is refused at stage 15 with
//   its reason (install_target_test.cpp), as is a ".neu" name taken by a
//   folder with content at stage 30;
// - a damaged carried image ends at stage 30, the earlier version kept
//   (image_unpacking_test.cpp, every kind of damage);
// - all ten moves into place fail at stage 30 (image_placement_test.cpp);
// - a shortcut that cannot be made warns and the run succeeds
//   (shortcuts_test.cpp); the checklist's lines (verification_test.cpp).
#include <windows.h>

#include <doctest/doctest.h>
#include <functional>
#include <memory>
#include <sddl.h>
#include <string>
#include <vector>

#include "common/handles.h"
#include "common/status.h"
#include "common/text.h"
#include "engine/install.h"
#include "engine/install_lock.h"
#include "support/fixtures/expected_keys.h"
#include "support/fixtures/install_context.h"
#include "support/fixtures/install_fixture.h"
#include "support/fixtures/registry_fixture.h"
#include "support/fixtures/temp_dir.h"
#include "support/fixtures/test_image.h"

using namespace vx;
using namespace vx::test;

namespace {

struct LocalFreeTraits {
  using Value = PSECURITY_DESCRIPTOR;
  static Value invalid() { return nullptr; }
  static void close(Value memory) { LocalFree(memory); }
};
using OwnedDescriptor = Unique<LocalFreeTraits>;

RegKey openedForItsList(const std::string& path) {
  RegKey key;
  REQUIRE(RegOpenKeyExW(HKEY_CURRENT_USER, toWide(path).c_str(), 0, READ_CONTROL | WRITE_DAC,
                        key.put()) == ERROR_SUCCESS);
  return key;
}

// A key the user may read but not change, as a policy or another program
// may leave it; its own access list again at scope exit.
class ReadOnlyKey {
 public:
  explicit ReadOnlyKey(std::string path) : path_(std::move(path)) {
    RegKey key = openedForItsList(path_);
    DWORD size = 0;
    REQUIRE(RegGetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, nullptr, &size) ==
            ERROR_INSUFFICIENT_BUFFER);
    original_.resize(size);
    REQUIRE(RegGetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, original_.data(), &size) ==
            ERROR_SUCCESS);
    // Read, and change the list back; neither set values nor make keys.
    OwnedDescriptor readOnly;
    REQUIRE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:P(A;;KRWDSD;;;WD)", SDDL_REVISION_1, readOnly.put(), nullptr));
    REQUIRE(RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, readOnly.get()) ==
            ERROR_SUCCESS);
  }
  // Checks, never requires: nothing may be thrown out of a destructor.
  ~ReadOnlyKey() {
    RegKey key;
    CHECK(RegOpenKeyExW(HKEY_CURRENT_USER, toWide(path_).c_str(), 0, WRITE_DAC, key.put()) ==
          ERROR_SUCCESS);
    CHECK(RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, original_.data()) ==
          ERROR_SUCCESS);
  }
  ReadOnlyKey(const ReadOnlyKey&) = delete;
  ReadOnlyKey& operator=(const ReadOnlyKey&) = delete;

 private:
  std::string path_;
  std::vector<BYTE> original_;
};

// What the machine holds before the run: an earlier installation in the
// target folder, registered and started with Windows.
struct Scene {
  CleanProfile profile;
  EventRecorder recorder;
  std::string folder = profile.temp() / "VANTORIX";
  std::string exe = folder + "\\VANTORIX.exe";
  std::vector<std::shared_ptr<void>> held;  // what a row keeps until the checks are done

  Scene() {
    makeDirectory(folder);
    writeFile(exe, "the earlier version");
    setText(uninstallKey(), "DisplayVersion", "2.1.0");
    setText(uninstallKey(), "InstallLocation", folder);
    setText(runKey(), "VANTORIX", "\"" + exe + "\"");
  }
  template <class T>
  void keep(T* owned) {
    held.push_back(std::shared_ptr<T>(owned));
  }
};

void earlierInstallationKept(const Scene& s, bool executableToo) {
  if (executableToo)
    CHECK(readFile(s.exe) == "the earlier version");
  CHECK(readValue(uninstallKey(), "DisplayVersion").text == "2.1.0");
  CHECK(readValue(uninstallKey(), "InstallLocation").text == s.folder);
  CHECK(readValue(runKey(), "VANTORIX").text == "\"" + s.exe + "\"");
  CHECK_FALSE(exists(s.profile.programsLink()));
  CHECK_FALSE(exists(s.profile.desktopLink()));
}

void installedCompletely(const Scene& s) {
  CHECK(readFile(s.exe) == carriedImageText());
  CHECK(readValue(uninstallKey(), "DisplayVersion").text == "2.2.0");
  CHECK(isShellLink(s.profile.programsLink()));
  CHECK(isShellLink(s.profile.desktopLink()));
  CHECK(entriesStartingWith(s.folder, "VANTORIX.exe.old-").empty());
}

struct Ending {
  const char* name;
  bool autostart;                       // the user's choice; both shortcuts are always chosen
  std::function<void(Scene&)> arrange;  // what stands in the way
  int stage;                            // the last stage announced
  InstallEnding ending;                 // how the installation names it
  std::function<std::string(const Scene&)> message;  // none for success
  CodeKind kind;
  DWORD code;
  std::function<void(const Scene&)> left;  // what the run left behind
};

}  // namespace

TEST_CASE("every way an installation ends, with its stage, message, code and what is left") {
  const Ending endings[] = {
      {"success over an earlier installation", false, [](Scene&) {}, 100, InstallEnding::Installed,
       nullptr, CodeKind::None, 0,
       [](const Scene& s) {
         installedCompletely(s);
         CHECK_FALSE(exists(s.exe + ".neu"));
         // Not chosen: the earlier start with Windows is switched off.
         CHECK(readValue(runKey(), "VANTORIX").type == REG_NONE);
       }},
      {"the lock's name taken by an object of another kind: the run goes on unguarded", false,
       [](Scene& s) {
         HANDLE squatter = CreateEventW(nullptr, TRUE, FALSE, toWide(installLockName()).c_str());
         REQUIRE(squatter);
         s.keep(new Handle(squatter));
       },
       100, InstallEnding::Installed, nullptr, CodeKind::None, 0,
       [](const Scene& s) {
         installedCompletely(s);
         CHECK_FALSE(exists(s.exe + ".neu"));
       }},
      {"a file where the folder should be ends at the folder stage", true,
       [](Scene& s) {
         removeTree(s.folder);
         writeFile(s.folder, "a file, not a folder");
       },
       15, InstallEnding::FolderNotMade,
       [](const Scene& s) {
         return "Ordner " + s.folder + " lässt sich nicht anlegen: " + s.folder + ": " +
                systemMessage(ERROR_ALREADY_EXISTS);
       },
       CodeKind::WindowsError, ERROR_ALREADY_EXISTS,
       [](const Scene& s) {
         CHECK(readFile(s.folder) == "a file, not a folder");
         earlierInstallationKept(s, false);
       }},
      {"the new image's name held open by another program ends at the copy stage", true,
       [](Scene& s) {
         writeFile(s.exe + ".neu", "another program's");
         HANDLE holder = CreateFileW(toWide(s.exe + ".neu").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
         REQUIRE(holder != INVALID_HANDLE_VALUE);
         s.keep(new FileHandle(holder));
       },
       30, InstallEnding::ExecutableNotWritten,
       [](const Scene& s) {
         return "VANTORIX.exe lässt sich nicht schreiben: " + s.exe +
                ".neu: " + systemMessage(ERROR_FILE_EXISTS);
       },
       CodeKind::WindowsError, ERROR_FILE_EXISTS,
       [](const Scene& s) {
         earlierInstallationKept(s, true);
         CHECK(readFile(s.exe + ".neu") == "another program's");
       }},
      {"an uninstall entry the user may not change ends at the registering stage", true,
       [](Scene& s) { s.keep(new ReadOnlyKey(uninstallKey())); }, 55,
       InstallEnding::UninstallEntryFailed,
       [](const Scene&) {
         return "Windows-Eintrag fehlgeschlagen: HKEY_CURRENT_USER\\" + uninstallKey() + ": " +
                systemMessage(ERROR_ACCESS_DENIED);
       },
       CodeKind::WindowsError, ERROR_ACCESS_DENIED,
       [](const Scene& s) {
         // The new executable is in place; nothing after it was touched.
         CHECK(readFile(s.exe) == carriedImageText());
         CHECK_FALSE(exists(s.exe + ".neu"));
         earlierInstallationKept(s, false);
       }},
      {"a Run key the user may not change: success, start with Windows left as found", true,
       [](Scene& s) {
         setText(runKey(), "VANTORIX", "\"C:\\elsewhere\\VANTORIX.exe\"");
         s.keep(new ReadOnlyKey(runKey()));
       },
       100, InstallEnding::Installed, nullptr, CodeKind::None, 0,
       [](const Scene& s) {
         installedCompletely(s);
         CHECK(readValue(runKey(), "VANTORIX").text == "\"C:\\elsewhere\\VANTORIX.exe\"");
         // The checklist says what it finds: Windows starts another program.
         const nlohmann::json checks = s.recorder.named("checks").at(0).payload;
         CHECK(checks.back() == nlohmann::json{{"name", "Startet mit Windows"}, {"ok", false}});
       }},
  };
  for (const Ending& ending : endings) {
    INFO(std::string(ending.name));
    Scene scene;
    ending.arrange(scene);

    InstallOutcome result = install(InstallOptions{scene.folder, true, true, ending.autostart},
                                    testContext(scene.recorder));

    CHECK(scene.recorder.named("progress").back().payload["pct"] == ending.stage);
    CHECK(result.ok() == !ending.message);
    CHECK(endingOf(result) == ending.ending);
    const Status status = result.ok() ? Status::success() : result.failure().status;
    if (ending.message)
      CHECK(status.message() == ending.message(scene));
    CHECK(status.codeKind() == ending.kind);
    CHECK(status.code() == ending.code);
    if (result.ok())
      CHECK(result.value() == scene.exe);
    // Checks and warnings only on a run that gets that far.
    CHECK(scene.recorder.named("checks").size() == (ending.message ? 0u : 1u));
    ending.left(scene);
  }
}
