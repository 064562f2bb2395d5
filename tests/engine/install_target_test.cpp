#include <windows.h>

#include <algorithm>
#include <doctest/doctest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/path.h"
#include "common/product.h"
#include "common/text.h"
#include "engine/install.h"
#include "support/fakes/powershell.h"
#include "support/fakes/powershell_record.h"
#include "support/fixtures/expected_keys.h"
#include "support/fixtures/expected_uninstall_entry.h"
#include "support/fixtures/install_context.h"
#include "support/fixtures/install_fixture.h"
#include "support/fixtures/other_account.h"
#include "support/fixtures/registry_fixture.h"
#include "support/fixtures/scoped_environment.h"
#include "support/fixtures/test_image.h"

using namespace vx;
using namespace vx::test;

namespace {

// The test prefix maps drive D: onto a scratch folder; its Apps and VANTORIX
// folders are emptied before and after the test.
struct ScratchDriveD {
  ScratchDriveD() {
    REQUIRE(isDirectory("D:\\"));
    removeTree("D:\\Apps");
    removeTree("D:\\VANTORIX");
  }
  ~ScratchDriveD() {
    removeTree("D:\\Apps");
    removeTree("D:\\VANTORIX");
  }
};

}  // namespace

TEST_CASE("the folder given decides where VANTORIX goes") {
  CleanProfile profile;
  EventRecorder recorder;
  std::string local = profile.temp() / "Local";
  ScopedVariable localAppData("LOCALAPPDATA", local);
  ScratchDriveD drive;

  struct Case {
    std::string dir;
    std::string folder;  // where VANTORIX.exe must land, as InstallLocation says
  };
  const Case cases[] = {
      {"   ", local + "\\Programs\\VANTORIX"},
      {"", local + "\\Programs\\VANTORIX"},
      {R"(D:\Apps)", R"(D:\Apps\VANTORIX)"},
      {R"(D:\Apps\)", R"(D:\Apps\VANTORIX)"},
      {R"(D:\Apps\vantorix)", R"(D:\Apps\vantorix)"},
      {R"( D:\Apps\Celdrik )", R"(D:\Apps\VANTORIX)"},
  };
  for (const Case& c : cases) {
    INFO(c.dir);
    InstallOutcome result =
        install(InstallOptions{c.dir, false, false, false}, testContext(recorder));
    REQUIRE(result.ok());
    CHECK(readValue(uninstallKey(), "InstallLocation").text == c.folder);
    CHECK(result.value() == c.folder + "\\VANTORIX.exe");
    CHECK(exists(c.folder + "\\VANTORIX.exe"));
  }
}

TEST_CASE("a former CELDRIK folder is replaced by its sibling and cleaned") {
  CleanProfile profile;
  EventRecorder recorder;
  std::string former = profile.temp() / "Celdrik";
  makeDirectory(former);
  writeFile(former + "\\CELDRIK.exe", "old program");
  writeFile(former + "\\celdrik.exe.old-17", "retired");

  std::string typed;
  SUBCASE("typed as it is") {
    typed = former;
  }
  SUBCASE("typed with a trailing separator") {
    typed = former + "\\";
  }
  InstallOutcome result =
      install(InstallOptions{typed, false, false, false}, testContext(recorder));
  REQUIRE(result.ok());
  CHECK(result.value() == profile.temp() / "VANTORIX\\VANTORIX.exe");
  CHECK(exists(profile.temp() / "VANTORIX\\VANTORIX.exe"));
  CHECK_FALSE(exists(former));
}

TEST_CASE("a file where the folder should be ends the run at the folder stage") {
  CleanProfile profile;
  EventRecorder recorder;
  writeFile(profile.temp() / "Apps", "a file, not a folder");
  InstallOutcome result =
      install(InstallOptions{profile.temp() / "Apps", false, false, false}, testContext(recorder));
  REQUIRE_FALSE(result.ok());
  std::string prefix =
      "Ordner " + profile.temp() / "Apps\\VANTORIX" + " lässt sich nicht anlegen: ";
  CHECK(result.failure().status.message().starts_with(prefix));
  CHECK(result.failure().status.message().size() > prefix.size());
  CHECK(recorder.named("progress").back().payload["pct"] == 15);
  CHECK_FALSE(result.ok());
}

TEST_CASE("a target inside the browser's data folder, which start-up deletes, is refused") {
  CleanProfile profile;
  ScopedVariable temp("TEMP", profile.temp() / "Temp");
  ScopedVariable tmp("TMP", profile.temp() / "Temp");
  const std::string data = profile.temp() / "Temp\\VANTORIX-Setup-webview";
  makeDirectory(data + "\\EBWebView");
  // Another name for the temporary folder.
  PlantedLink link(profile.temp() / "TempLink", profile.temp() / "Temp");
  struct Case {
    std::string dir;
    std::string folder;  // as the message names it
  };
  const Case cases[] = {
      {data, data + "\\VANTORIX"},
      {data + "\\EBWebView", data + "\\EBWebView\\VANTORIX"},
      {profile.temp() / "temp\\vantorix-setup-WEBVIEW\\Apps\\vantorix",
       profile.temp() / "temp\\vantorix-setup-WEBVIEW\\Apps\\vantorix"},
      // Joined with VANTORIX, the folder is cleaned.
      {profile.temp() / "Temp/x/../VANTORIX-Setup-webview/", data + "\\VANTORIX"},
      // Spellings the names alone do not tell.
      {"\\\\?\\" + data, "\\\\?\\" + data + "\\VANTORIX"},
      {data + ".", data + ".\\VANTORIX"},
      {profile.temp() / "TempLink\\VANTORIX-Setup-webview",
       profile.temp() / "TempLink\\VANTORIX-Setup-webview\\VANTORIX"},
  };
  for (const Case& c : cases) {
    INFO(c.dir);
    EventRecorder recorder;
    InstallOutcome result = install(InstallOptions{c.dir, true, true, true}, testContext(recorder));
    REQUIRE_FALSE(result.ok());
    CHECK(result.failure().status.message() ==
          "Ordner " + c.folder +
              " lässt sich nicht anlegen: Er liegt im Ordner der Browserdaten des Setups, der beim "
              "Schließen gelöscht wird");
    CHECK(recorder.named("progress").back().payload["pct"] == 15);
    CHECK_FALSE(result.ok());
    CHECK_FALSE(keyExists(uninstallKey()));
  }
  CHECK(entriesOf(data) == std::vector<std::string>{"EBWebView"});
  CHECK(entriesOf(data + "\\EBWebView").empty());
}

TEST_CASE("an image that cannot be written ends the run at the copy stage") {
  CleanProfile profile;
  EventRecorder recorder;
  std::string folder = profile.temp() / "VANTORIX";
  // A folder with content under the name can be neither replaced nor opened as a file.
  makeDirectory(folder + "\\VANTORIX.exe.neu");
  writeFile(folder + "\\VANTORIX.exe.neu\\keep.txt", "kept");
  InstallOutcome result =
      install(InstallOptions{folder, false, false, false}, testContext(recorder));
  REQUIRE_FALSE(result.ok());
  const std::string prefix = "VANTORIX.exe lässt sich nicht schreiben: ";
  CHECK(result.failure().status.message().starts_with(prefix));
  CHECK(result.failure().status.message().size() > prefix.size());
  CHECK(recorder.named("progress").back().payload["pct"] == 30);
  CHECK_FALSE(exists(folder + "\\VANTORIX.exe"));
}

TEST_CASE("a relative folder is installed and recorded under its full path") {
  CleanProfile profile;
  EventRecorder recorder;
  makeDirectory(profile.temp() / "Downloads");
  ScopedCurrentFolder current(profile.temp() / "Downloads");
  std::string log = profile.temp() / "powershell.json";
  ScopedVariable logVariable(fake_ps::kLog, log);
  const std::string folder = profile.temp() / "Downloads\\Apps\\VANTORIX";
  const std::string exe = folder + "\\VANTORIX.exe";

  InstallOutcome result =
      install(InstallOptions{" Apps ", true, true, true}, testContext(recorder));
  REQUIRE(result.ok());

  CHECK(readFile(exe) == carriedImageText());
  CHECK(result.value() == exe);
  checkRegistryValues(
      uninstallKey(),
      expectedUninstallEntry({.exe = exe,
                              .folder = folder,
                              .site = std::string(kWebsite),
                              .date = todayStamp(),
                              .kib = static_cast<DWORD>(carriedImageText().size() / 1024)}));
  CHECK(autostartValue("VANTORIX") == "\"" + exe + "\"");
  // What the last shortcut run was given: target and working folder.
  auto run = fake_ps::readRecord(log);
  REQUIRE(run);
  CHECK(run->entriesNamed("CK_T") == std::vector<std::string>{"CK_T=" + exe});
  CHECK(run->entriesNamed("CK_W") == std::vector<std::string>{"CK_W=" + folder});
  CHECK(isShellLink(profile.desktopLink()));
  CHECK(isShellLink(profile.programsLink()));
}

TEST_CASE(
    "a folder that is not all the user's, or that a link leads to, is refused before anything "
    "is written") {
  const std::string kHoldsOthers = "Er oder etwas darin gehört einem anderen Benutzerkonto";
  const std::string kThroughLink =
      "Er oder ein Ordner darüber ist ein Verweis auf einen anderen Ordner";
  struct Case {
    const char* what;
    std::string dir;     // what the user gives
    std::string folder;  // as the message names it
    std::string reason;
    std::function<std::shared_ptr<void>()> arrange;  // what another account did first
  };
  // Another account's folder, with a DLL of its own in it.
  auto othersFolder = [](const std::string& folder) {
    makeDirectory(folder);
    writeFile(folder + "\\version.dll", "another account's");
    giveToAnotherAccount(folder);
  };
  const Case cases[] = {
      {"D:\\VANTORIX made by another account", "D:\\", "D:\\VANTORIX", kHoldsOthers,
       [&] {
         othersFolder("D:\\VANTORIX");
         return nullptr;
       }},
      {"the user's own earlier folder with another account's DLL put in", "D:\\Apps",
       "D:\\Apps\\VANTORIX", kHoldsOthers,
       [] {
         makeDirectory("D:\\Apps\\VANTORIX");
         writeFile("D:\\Apps\\VANTORIX\\VANTORIX.exe", "the earlier version");
         writeFile("D:\\Apps\\VANTORIX\\version.dll", "another account's");
         giveToAnotherAccount("D:\\Apps\\VANTORIX\\version.dll");
         return nullptr;
       }},
      {"a link at the target's name into another account's folder", "D:\\Apps",
       "D:\\Apps\\VANTORIX", kThroughLink,
       [&] {
         othersFolder("D:\\Apps\\Other\\VANTORIX");
         return std::make_shared<PlantedLink>("D:\\Apps\\VANTORIX", "D:\\Apps\\Other\\VANTORIX");
       }},
      {"a link at a parent's name into another account's folder", "D:\\Apps\\Games",
       "D:\\Apps\\Games\\VANTORIX", kThroughLink,
       [&] {
         othersFolder("D:\\Apps\\Other\\VANTORIX");
         return std::make_shared<PlantedLink>("D:\\Apps\\Games", "D:\\Apps\\Other");
       }},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    CleanProfile profile;
    EventRecorder recorder;
    ScratchDriveD drive;
    std::shared_ptr<void> planted = c.arrange();
    std::vector<std::string> before = entriesOf(parentPath(c.folder));

    InstallOutcome result = install(InstallOptions{c.dir, true, true, true}, testContext(recorder));

    CHECK_FALSE(result.ok());
    CHECK(result.failure().status.message() ==
          "Ordner " + c.folder + " lässt sich nicht anlegen: " + c.reason);
    CHECK(recorder.named("progress").back().payload["pct"] == 15);
    CHECK_FALSE(result.ok());
    CHECK_FALSE(keyExists(uninstallKey()));
    CHECK_FALSE(autostartValue("VANTORIX"));
    CHECK_FALSE(exists(profile.programsLink()));
    CHECK_FALSE(exists(profile.desktopLink()));
    // Nothing went into the folder, nor where a link leads.
    CHECK(entriesOf(parentPath(c.folder)) == before);
    CHECK_FALSE(exists(c.folder + "\\VANTORIX.exe.neu"));
    CHECK_FALSE(exists("D:\\Apps\\Other\\VANTORIX\\VANTORIX.exe"));
    CHECK_FALSE(exists("D:\\VANTORIX\\VANTORIX.exe"));
    planted.reset();
  }
}

TEST_CASE(
    "the folders made on the way to the target are the user's alone; one already there is left "
    "as it is") {
  CleanProfile profile;
  EventRecorder recorder;
  ScratchDriveD drive;
  makeDirectory("D:\\Apps");
  InstallOutcome result =
      install(InstallOptions{"D:\\Apps\\Games\\Tools", false, false, false}, testContext(recorder));
  REQUIRE_MESSAGE(result.ok(), (result.ok() ? "" : result.failure().status.message()));
  const std::string everyone = "S-1-1-0";
  for (const char* made :
       {"D:\\Apps\\Games", "D:\\Apps\\Games\\Tools", "D:\\Apps\\Games\\Tools\\VANTORIX"}) {
    INFO(made);
    std::vector<std::string> allowed = allowedSids(made);
    CHECK(std::find(allowed.begin(), allowed.end(), everyone) == allowed.end());
    CHECK(std::find(allowed.begin(), allowed.end(), ourSid()) != allowed.end());
  }
  // The test's own D:\Apps, made plainly, lets other accounts look in.
  std::vector<std::string> existing = allowedSids("D:\\Apps");
  CHECK(std::find(existing.begin(), existing.end(), everyone) != existing.end());
}
