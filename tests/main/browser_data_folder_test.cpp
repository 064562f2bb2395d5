#include <windows.h>

#include <doctest/doctest.h>
#include <string>

#include "main/browser_data_folder.h"
#include "support/fixtures/scoped_environment.h"
#include "support/fixtures/temp_dir.h"

using namespace vx;
using namespace vx::test;

TEST_CASE("the browser-data folder lies in the temporary folder the system reports") {
  struct Case {
    const char* tmp;
    const char* folder;
  };
  // The system gives the folder with a trailing backslash; only a drive root keeps it.
  const Case cases[] = {
      {"D:\\", "D:\\VANTORIX-Setup-webview"},
      {"D:\\Temp", "D:\\Temp\\VANTORIX-Setup-webview"},
      {"D:\\Temp\\", "D:\\Temp\\VANTORIX-Setup-webview"},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.tmp));
    ScopedVariable tmp("TMP", c.tmp);
    CHECK(browserDataFolder() == c.folder);
  }
}

TEST_CASE("the browser-data folder is removed with everything in it when start-up ends") {
  TempDir temp;
  ScopedVariable tmp("TMP", temp.path());
  std::string folder;
  {
    BrowserDataFolder owner;
    folder = owner.path();
    CHECK(folder == temp / "VANTORIX-Setup-webview");
    makeDirectory(folder + "\\EBWebView\\Default");
    writeFile(folder + "\\EBWebView\\Default\\Preferences", "{}");
    writeFile(folder + "\\lockfile", "");
  }
  CHECK_FALSE(exists(folder));
  CHECK(exists(temp.path()));
}

TEST_CASE("without a temporary folder there is no browser-data folder and nothing is removed") {
  TempDir current;
  ScopedCurrentFolder inside(current.path());
  makeDirectory(current / "VANTORIX-Setup-webview");
  writeFile(current / "VANTORIX-Setup-webview\\keep", "");
  // Longer than the system's path limit, so the temporary folder is unknown.
  ScopedVariable tmp("TMP", "D:\\" + std::string(300, 'x'));
  {
    BrowserDataFolder owner;
    CHECK(owner.path().empty());
  }
  CHECK(exists(current / "VANTORIX-Setup-webview\\keep"));
}
