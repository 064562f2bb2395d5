// The shortcut and folder-picker helpers against our stand-in powershell.exe,
// which writes real shell links and prints the folder a test chooses.
#include <windows.h>

#include <chrono>
#include <doctest/doctest.h>
#include <optional>
#include <shlobj.h>
#include <string>
#include <vector>

#include "common/handles.h"
#include "common/text.h"
#include "engine/powershell.h"
#include "support/fakes/powershell.h"
#include "support/fakes/powershell_record.h"
#include "support/fixtures/scoped_environment.h"
#include "support/fixtures/temp_dir.h"

using namespace vx;
namespace fake = vx::test::fake_ps;
using vx::test::ScopedVariable;
using vx::test::TempDir;

namespace {

const std::string kShortcutScript =
    "$ErrorActionPreference='Stop'; "
    "$s=(New-Object -ComObject WScript.Shell).CreateShortcut($env:CK_LNK); "
    "$s.TargetPath=$env:CK_T; "
    "$s.WorkingDirectory=$env:CK_W; $s.IconLocation=$env:CK_T+',0'; "
    "$s.Description='VANTORIX \u2013 Multi-Roblox'; $s.Save()";

const std::string kPickerScript =
    "Add-Type -AssemblyName System.Windows.Forms; [Console]::OutputEncoding=[Text.Encoding]::UTF8; "
    "$d=New-Object System.Windows.Forms.FolderBrowserDialog; "
    "$d.Description='Wohin soll VANTORIX installiert werden?'; $d.SelectedPath=$env:CK_START; "
    "$f=New-Object System.Windows.Forms.Form; $f.TopMost=$true; "
    "if($d.ShowDialog($f) -eq 'OK'){ $d.SelectedPath }";

// Folder names that would break a script that had the path written into it.
const std::string kAwkwardNames[] = {
    "O'Brien",
    "$env:USERPROFILE",
    "Programme mit Leerzeichen",
    "Grüße",
    "it's $(calc) ü & `x`; %TEMP%",
};

struct Fixture {
  TempDir temp;
  std::string log = temp / "record.json";
  ScopedVariable path{"PATH", fake::folder()};
  ScopedVariable logVariable{fake::kLog, log};
  ScopedVariable noPick{fake::kPick, std::nullopt};
  ScopedVariable noExit{fake::kExit, std::nullopt};
  ComApartment com{COINIT_APARTMENTTHREADED};

  fake::Record record() const {
    auto r = fake::readRecord(log);
    REQUIRE(r.has_value());
    return *r;
  }
  bool ran() const { return vx::test::exists(log); }
};

struct Link {
  std::string target;
  std::string workingFolder;
  std::string iconPath;
  int iconIndex = -1;
  std::string description;
};

Link readLink(const std::string& file) {
  ComPtr<IShellLinkW> link;
  REQUIRE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IShellLinkW, link.putVoid())));
  ComPtr<IPersistFile> persist;
  REQUIRE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, persist.putVoid())));
  REQUIRE(SUCCEEDED(persist->Load(toWide(file).c_str(), STGM_READ)));
  wchar_t text[INFOTIPSIZE];
  Link out;
  REQUIRE(SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH)));
  out.target = toUtf8(text);
  REQUIRE(SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH)));
  out.workingFolder = toUtf8(text);
  REQUIRE(SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &out.iconIndex)));
  out.iconPath = toUtf8(text);
  REQUIRE(SUCCEEDED(link->GetDescription(text, INFOTIPSIZE)));
  out.description = toUtf8(text);
  return out;
}

// An install folder with an executable in it, as makeShortcut is given them.
struct Installed {
  std::string folder;
  std::string exe;
  std::string link;
};

Installed installIn(const TempDir& temp, const std::string& name) {
  Installed i{temp / name, temp / name + "\\VANTORIX.exe", temp / name + "\\VANTORIX.lnk"};
  vx::test::makeDirectory(i.folder);
  vx::test::writeFile(i.exe, "MZ");
  return i;
}

std::vector<std::string> withProgram(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "powershell.exe");
  return arguments;
}

}  // namespace

TEST_CASE_FIXTURE(Fixture, "makeShortcut passes the fixed arguments and script") {
  Installed app = installIn(temp, "app");
  REQUIRE(makeShortcut(app.link, app.exe, app.folder).ok());
  CHECK(record().arguments ==
        withProgram({"-NoProfile", "-ExecutionPolicy", "Bypass", "-Command", kShortcutScript}));
}

TEST_CASE_FIXTURE(Fixture, "pickFolder passes the fixed arguments and script") {
  CHECK(pickFolder("C:\\Start") == "");
  CHECK(record().arguments == withProgram({"-NoProfile", "-STA", "-ExecutionPolicy", "Bypass",
                                           "-Command", kPickerScript}));
}

TEST_CASE_FIXTURE(Fixture,
                  "awkward paths reach the shortcut unchanged through the environment only") {
  for (const std::string& name : kAwkwardNames) {
    CAPTURE(name);
    Installed app = installIn(temp, name);
    Status made = makeShortcut(app.link, app.exe, app.folder);
    REQUIRE_MESSAGE(made.ok(), made.message());

    fake::Record r = record();
    CHECK(r.commandLine.find(name) == std::string::npos);
    CHECK(r.commandLine.find(app.folder) == std::string::npos);
    CHECK(r.entriesNamed("CK_LNK") == std::vector<std::string>{"CK_LNK=" + app.link});
    CHECK(r.entriesNamed("CK_T") == std::vector<std::string>{"CK_T=" + app.exe});
    CHECK(r.entriesNamed("CK_W") == std::vector<std::string>{"CK_W=" + app.folder});
    auto at = [&](const std::string& entry) {
      return std::find(r.environment.begin(), r.environment.end(), entry) - r.environment.begin();
    };
    CHECK(at("CK_LNK=" + app.link) < at("CK_T=" + app.exe));
    CHECK(at("CK_T=" + app.exe) < at("CK_W=" + app.folder));

    Link link = readLink(app.link);
    CHECK(link.target == app.exe);
    CHECK(link.workingFolder == app.folder);
    CHECK(link.iconPath == app.exe);
    CHECK(link.iconIndex == 0);
    CHECK(link.description == "VANTORIX \u2013 Multi-Roblox");
  }
}

TEST_CASE_FIXTURE(Fixture, "a CK_T already in the environment is replaced") {
  for (std::string name : {"CK_T", "ck_t", "Ck_T"}) {
    CAPTURE(name);
    ScopedVariable stale(name, "C:\\stale\\VANTORIX.exe");
    Installed app = installIn(temp, "app");
    REQUIRE(makeShortcut(app.link, app.exe, app.folder).ok());
    CHECK(record().entriesNamed("CK_T") == std::vector<std::string>{"CK_T=" + app.exe});
    CHECK(readLink(app.link).target == app.exe);
  }
}

TEST_CASE_FIXTURE(Fixture, "an existing shortcut is rewritten") {
  Installed before = installIn(temp, "before");
  Installed after = installIn(temp, "after ü");
  std::string link = temp / "VANTORIX.lnk";
  REQUIRE(makeShortcut(link, before.exe, before.folder).ok());
  REQUIRE(readLink(link).target == before.exe);

  REQUIRE(makeShortcut(link, after.exe, after.folder).ok());
  Link rewritten = readLink(link);
  CHECK(rewritten.target == after.exe);
  CHECK(rewritten.workingFolder == after.folder);
  CHECK(rewritten.iconPath == after.exe);
}

TEST_CASE_FIXTURE(Fixture, "makeShortcut reports the exit status of a failing run") {
  Installed app = installIn(temp, "app");
  ScopedVariable exit(fake::kExit, "1");
  Status made = makeShortcut(app.link, app.exe, app.folder);
  CHECK_FALSE(made.ok());
  CHECK(made.message() == "powershell.exe exited with status 1");
}

TEST_CASE_FIXTURE(Fixture, "makeShortcut fails when PowerShell hangs past its time limit") {
  Installed app = installIn(temp, "app");
  ScopedVariable hang(fake::kHang, "600000");
  Status made = makeShortcut(app.link, app.exe, app.folder, std::chrono::seconds(2));
  CHECK_FALSE(made.ok());
  CHECK(made.message().ends_with("powershell.exe was still running after 2000 ms and was ended"));
  CHECK_FALSE(vx::test::exists(app.link));
}

TEST_CASE_FIXTURE(Fixture, "makeShortcut reports a shortcut that could not be written") {
  Installed app = installIn(temp, "app");
  Status made = makeShortcut(temp / "no such folder\\VANTORIX.lnk", app.exe, app.folder);
  CHECK_FALSE(made.ok());
  // Appended, not literal + string: GCC 12 at -O2 takes that form for a copy
  // out of bounds (-Werror=array-bounds), and a Release build stops here.
  std::string expected = "powershell.exe exited with status ";
  expected += std::to_string(fake::kScriptFailed);
  CHECK(made.message() == expected);
}

TEST_CASE_FIXTURE(Fixture,
                  "a step of the shortcut script that fails ends it with a failure, "
                  "before a shortcut without it is saved") {
  // As PowerShell runs the script: a failing statement before the last one
  // would leave the exit status to the last.
  for (const char* step : {"CreateShortcut", "TargetPath", "WorkingDirectory", "IconLocation",
                           "Description", "Save"}) {
    INFO(std::string(step));
    Installed app = installIn(temp, step);
    ScopedVariable failing(fake::kFailStep, step);
    Status made = makeShortcut(app.link, app.exe, app.folder);
    CHECK_FALSE(made.ok());
    CHECK(made.message() == "powershell.exe exited with status 1");
    CHECK_FALSE(vx::test::exists(app.link));
  }
}

TEST_CASE_FIXTURE(Fixture,
                  "pickFolder gives the picked folder without byte order mark or line end") {
  const std::string picks[] = {
      "C:\\Users\\Jürgen\\AppData\\Local\\VANTORIX",
      "D:\\O'Brien $x\\Programme",
      "\\\\server\\share\\Grüße",
      "E:\\",
  };
  for (const std::string& pick : picks) {
    CAPTURE(pick);
    ScopedVariable picked(fake::kPick, pick);
    CHECK(pickFolder("C:\\Start") == pick);
  }
}

TEST_CASE_FIXTURE(Fixture, "the start folder reaches the picker through the environment only") {
  for (const std::string& name : kAwkwardNames) {
    CAPTURE(name);
    std::string start = temp / name;
    (void)pickFolder(start);
    fake::Record r = record();
    CHECK(r.commandLine.find(name) == std::string::npos);
    CHECK(r.entriesNamed("CK_START") == std::vector<std::string>{"CK_START=" + start});
  }
}

TEST_CASE_FIXTURE(Fixture, "an empty start folder is passed as an empty variable") {
  ScopedVariable stale("ck_start", "C:\\stale");
  ScopedVariable picked(fake::kPick, "C:\\Chosen");
  CHECK(pickFolder("") == "C:\\Chosen");
  CHECK(record().entriesNamed("CK_START") == std::vector<std::string>{"CK_START="});
}

TEST_CASE_FIXTURE(Fixture, "white space around the picked folder is dropped, however long") {
  ScopedVariable picked(fake::kPick, "C:\\Grüße");
  ScopedVariable padding(fake::kPad, "100000");
  CHECK(pickFolder("") == "C:\\Grüße");
}

TEST_CASE_FIXTURE(Fixture, "a cancelled or failing picker gives empty text") {
  struct Case {
    std::string name;
    std::optional<std::string> pick;
    std::optional<std::string> exit;
  };
  const Case cases[] = {
      {"cancel", std::nullopt, std::nullopt},
      {"cancel with failure", std::nullopt, "1"},
      {"folder printed, then failure", "C:\\Chosen", "1"},
      {"folder printed, odd failure", "C:\\Chosen", "255"},
  };
  for (const Case& c : cases) {
    CAPTURE(c.name);
    ScopedVariable picked(fake::kPick, c.pick);
    ScopedVariable exit(fake::kExit, c.exit);
    CHECK(pickFolder("C:\\Start") == "");
    CHECK(ran());
    vx::test::removeTree(log);
  }
}

TEST_CASE_FIXTURE(Fixture, "without powershell.exe along PATH nothing runs") {
  // Our stand-in lies in the current folder and in a folder that PATH names
  // relatively: neither may be used.
  std::string here = temp / "Downloads";
  vx::test::makeDirectory(here + "\\tools");
  for (const char* copy : {"\\powershell.exe", "\\tools\\powershell.exe"}) {
    REQUIRE(CopyFileW(toWide(fake::folder() + "\\powershell.exe").c_str(),
                      toWide(here + copy).c_str(), FALSE));
  }
  vx::test::ScopedCurrentFolder current(here);
  vx::test::makeDirectory(temp / "empty");
  const std::string paths[] = {temp / "empty", "", ".", ";.;tools;.\\tools;" + temp / "empty"};
  for (const std::string& pathList : paths) {
    CAPTURE(pathList);
    ScopedVariable path("PATH", pathList);
    ScopedVariable picked(fake::kPick, "C:\\Chosen");
    Installed app = installIn(temp, "app");
    Status made = makeShortcut(app.link, app.exe, app.folder);
    CHECK_FALSE(made.ok());
    CHECK(made.message() == "powershell.exe not found along PATH");
    CHECK(pickFolder("C:\\Start") == "");
    CHECK_FALSE(ran());
    CHECK_FALSE(vx::test::exists(app.link));
  }
}
