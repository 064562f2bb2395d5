// The stand-in application that builds without the real executable carry:
// started as the setup program starts it, it shows a window that says what
// it is and which switch it got, and keeps running.
#include <windows.h>

#include <doctest/doctest.h>
#include <string>

#include "common/text.h"
#include "support/fixtures/build_paths.h"
#include "support/fixtures/child_process.h"
#include "support/fixtures/process_window.h"

namespace {

// The texts of the window's child controls, one after another.
std::string shownText(HWND window) {
  std::wstring text;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM context) -> BOOL {
        wchar_t buffer[512] = {};
        GetWindowTextW(child, buffer, 512);
        *reinterpret_cast<std::wstring*>(context) += buffer;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  return vx::toUtf8(text);
}

}  // namespace

TEST_CASE("the stand-in application says what it is and which switch it got, and runs on") {
  struct Start {
    const char* arguments;
    const char* shows;
  };
  const Start starts[] = {
      {"", "gestartet"},
      {"--uninstall", "Deinstallation angefordert (--uninstall)"},
      {"--mutex-keeper", "Mutex-Keeper (--mutex-keeper)"},
      {"--uninstall-later", "gestartet"},  // a switch counts only as a whole argument
  };
  for (const Start& start : starts) {
    std::string arguments = start.arguments;
    CAPTURE(arguments);
    vx::test::RunningProgram app(vx::test::buildPath("setup/image/VANTORIX.exe"), arguments);
    HWND window = nullptr;
    // A bound for a program that never shows its window; nothing here is timed.
    for (int polls = 0; !window && polls < 300 && app.wait(100) == STILL_ACTIVE; ++polls)
      window = vx::test::visibleWindowOf(app.id());
    REQUIRE(window);
    // Once a sent message comes back, the program is in its message loop,
    // past making the window and its text.
    DWORD_PTR ignored = 0;
    REQUIRE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored));
    std::string text = shownText(window);
    CHECK(text.find("VANTORIX") != std::string::npos);
    CHECK(text.find("Platzhalter") != std::string::npos);
    CHECK(text.find(start.shows) != std::string::npos);
    CHECK(app.running());
  }
}
