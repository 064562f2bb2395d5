#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "common/handles.h"
#include "common/product.h"
#include "common/text.h"
#include "engine/running_instances.h"
#include "support/build_paths.h"
#include "support/child_process.h"
#include "support/install_fixture.h"
#include "support/registry_fixture.h"

using namespace vx;
using namespace vx::test;

namespace {

struct FoundBox {
  HWND window = nullptr;
  std::string caption;
  std::string text;
};

// The message box a process shows: a top-level dialog of that process.
FoundBox findMessageBox(DWORD processId) {
  struct Search {
    DWORD processId;
    FoundBox box;
  } search{processId, {}};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t className[64];
        GetClassNameW(window, className, 64);
        // A dialog counts only once it shows: until then its texts may be unset.
        if (owner != s->processId || std::wstring_view(className) != L"#32770" ||
            !IsWindowVisible(window)) {
          return TRUE;
        }
        wchar_t caption[256];
        GetWindowTextW(window, caption, 256);
        s->box.window = window;
        s->box.caption = toUtf8(caption);
        EnumChildWindows(
            window,
            [](HWND child, LPARAM param) -> BOOL {
              wchar_t childClass[64];
              GetClassNameW(child, childClass, 64);
              if (equalsIgnoringCase(toUtf8(childClass), "Static")) {
                wchar_t text[2048];
                GetWindowTextW(child, text, 2048);
                reinterpret_cast<FoundBox*>(param)->text += toUtf8(text);
              }
              return TRUE;
            },
            reinterpret_cast<LPARAM>(&s->box));
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.box;
}

}  // namespace

TEST_CASE("a failed silent update says so in one message box and starts nothing") {
  CleanProfile profile;
  ScopedVariable localAppData("LOCALAPPDATA", profile.temp() / "Local");
  std::string folder = profile.temp() / "Local\\Programs\\VANTORIX";
  makeDirectory(folder);
  writeFile(folder + "\\VANTORIX.exe", "locked version");
  FileHandle lock(CreateFileW(toWide(folder + "\\VANTORIX.exe").c_str(), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  REQUIRE(lock);

  RunningProgram setup(buildPath("VANTORIX-Setup.exe"), "--silent");
  FoundBox box;
  for (int i = 0; i < 300 && box.text.empty() && setup.running(); ++i) {
    Sleep(100);
    box = findMessageBox(setup.id());
  }
  REQUIRE(box.window);
  CHECK(box.caption == "VANTORIX Update");
  const std::string expected =
      "Das VANTORIX-Update ist fehlgeschlagen:\n\n"
      "Alte Version ist noch gesperrt. Schließ VANTORIX und versuch es nochmal"
      "\n\nLade das Setup auf " +
      std::string(kWebsite) + " neu herunter.";
  // Message boxes may show line breaks as CR LF.
  std::string shown;
  for (char c : box.text) {
    if (c != '\r')
      shown += c;
  }
  CHECK(shown == expected);
  CHECK(setup.running());  // waits for the user

  PostMessageW(box.window, WM_COMMAND, IDOK, 0);
  CHECK(setup.wait(10000) == 0);
  CHECK(celdrikRunning().empty());
  lock.reset();
  CHECK(readFile(folder + "\\VANTORIX.exe") == "locked version");
}
