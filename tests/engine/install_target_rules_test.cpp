#include <doctest/doctest.h>
#include <string>

#include "engine/install_target.h"
#include "support/fixtures/scoped_environment.h"
#include "support/fixtures/temp_dir.h"

TEST_CASE("the target folder follows from the folder the user gave") {
  vx::test::ScopedVariable localAppData("LOCALAPPDATA", R"(C:\Users\ana\AppData\Local)");
  const std::string defaultFolder = R"(C:\Users\ana\AppData\Local\Programs\VANTORIX)";
  struct Case {
    std::string dir;
    std::string folder;
    std::string former;
  };
  const Case cases[] = {
      {"", defaultFolder, ""},
      {"   \t ", defaultFolder, ""},
      {R"(D:\Apps)", R"(D:\Apps\VANTORIX)", ""},
      {R"(D:\Apps\)", R"(D:\Apps\VANTORIX)", ""},
      {R"(  D:\Apps  )", R"(D:\Apps\VANTORIX)", ""},
      {R"(D:\Apps\vantorix)", R"(D:\Apps\vantorix)", ""},
      {R"(D:\Apps\VANTORIX\)", R"(D:\Apps\VANTORIX\)", ""},  // used exactly as given
      {R"(D:\Apps\Celdrik)", R"(D:\Apps\VANTORIX)", R"(D:\Apps\Celdrik)"},
      {R"(D:\Apps\CELDRIK\)", R"(D:\Apps\VANTORIX)", R"(D:\Apps\CELDRIK\)"},
      {R"(D:/Apps/celdrik)", R"(D:\Apps\VANTORIX)", R"(D:/Apps/celdrik)"},
      {R"(D:\Apps\CELDRIK-old)", R"(D:\Apps\CELDRIK-old\VANTORIX)", ""},
      {R"(D:\)", R"(D:\VANTORIX)", ""},
      {R"(D:\MyVantorix)", R"(D:\MyVantorix\VANTORIX)", ""},
      {R"(D:\Apps\VANTORIX2)", R"(D:\Apps\VANTORIX2\VANTORIX)", ""},
  };
  for (const Case& c : cases) {
    INFO(c.dir);
    vx::InstallTarget target = vx::normaliseTarget(c.dir);
    CHECK(target.folder == c.folder);
    CHECK(target.formerFolder == c.former);
  }
}

TEST_CASE("a relative target folder becomes a full path; a full one stays as given") {
  vx::test::TempDir temp;
  vx::test::makeDirectory(temp / "here");
  vx::test::ScopedCurrentFolder current(temp / "here");
  vx::test::ScopedVariable localAppData("LOCALAPPDATA", std::nullopt);
  const std::string here = temp / "here";
  const std::string drive = here.substr(0, 2);
  struct Case {
    std::string dir;
    std::string folder;
    std::string former;
  };
  const Case cases[] = {
      {"Apps", here + R"(\Apps\VANTORIX)", ""},
      {R"(..\Apps\)", temp / R"(Apps\VANTORIX)", ""},
      {R"(\Apps)", drive + R"(\Apps\VANTORIX)", ""},
      {"D:Apps", R"(D:\Apps\VANTORIX)", ""},
      {"Celdrik", here + R"(\VANTORIX)", here + R"(\Celdrik)"},
      {"", here + R"(\Programs\VANTORIX)", ""},  // no LOCALAPPDATA: its relative default
      {R"(D:\Apps\vantorix\)", R"(D:\Apps\vantorix\)", ""},
      {R"(D:/Apps/Celdrik)", R"(D:\Apps\VANTORIX)", R"(D:/Apps/Celdrik)"},
      {R"(\\server\share\Apps)", R"(\\server\share\Apps\VANTORIX)", ""},
  };
  for (const Case& c : cases) {
    INFO(c.dir);
    vx::Result<vx::InstallTarget> target = vx::resolveTarget(vx::normaliseTarget(c.dir));
    REQUIRE(target.ok());
    CHECK(target->folder == c.folder);
    CHECK(target->formerFolder == c.former);
  }
}

TEST_CASE("only the CELDRIK folder beside the target counts as a move still to finish") {
  struct Case {
    const char* folder;
    const char* location;  // the former entry's InstallLocation
    const char* expected;
  };
  const Case cases[] = {
      {R"(D:\Apps\VANTORIX)", R"(D:\Apps\CELDRIK)", R"(D:\Apps\CELDRIK)"},
      {R"(d:\apps\vantorix\)", R"(D:\Apps\Celdrik\)", R"(D:\Apps\Celdrik\)"},
      {R"(D:\Apps\VANTORIX)", R"(D:/Apps//CELDRIK)", R"(D:/Apps//CELDRIK)"},
      {R"(D:\Other\VANTORIX)", R"(D:\Apps\CELDRIK)", ""},
      {R"(D:\Apps\CELDRIK\VANTORIX)", R"(D:\Apps\CELDRIK)", ""},
      {R"(D:\Apps\VANTORIX)", R"(D:\Apps\Old)", ""},
      {R"(D:\Apps\VANTORIX)", R"(D:\Apps\CELDRIK\..)", ""},
      {R"(Apps\VANTORIX)", R"(Apps\CELDRIK)", ""},
      {R"(D:\Apps\VANTORIX)", R"(D:Apps\CELDRIK)", ""},
      {R"(D:\Apps\VANTORIX)", "", ""},
  };
  for (const Case& c : cases) {
    INFO(c.folder, " / ", c.location);
    CHECK(vx::unfinishedMoveFrom(c.folder, c.location) == c.expected);
  }
}

TEST_CASE("a folder lies within another after cleaning and without regard to letter case") {
  const std::string data = R"(C:\Users\Jürgen\AppData\Local\Temp\VANTORIX-Setup-webview)";
  struct Case {
    std::string folder;
    std::string container;
    bool within;
  };
  const Case cases[] = {
      {data, data, true},
      {data + R"(\VANTORIX)", data, true},
      {data + R"(\EBWebView\Apps\VANTORIX)", data, true},
      {R"(c:\users\JÜRGEN\appdata\local\temp\vantorix-setup-WEBVIEW\Vantorix)", data, true},
      {R"(C:/Users/Jürgen/AppData/Local/Temp/VANTORIX-Setup-webview/VANTORIX)", data, true},
      {R"(C:\Users\Jürgen\AppData\Local\Temp\x\..\VANTORIX-Setup-webview\.\VANTORIX)", data, true},
      {R"(C:\Users\Jürgen\\AppData\Local\Temp\VANTORIX-Setup-webview\\VANTORIX\)", data, true},
      {data + R"(\)", data + R"(\)", true},
      {R"(C:\VANTORIX)", R"(C:\)", true},
      // Beside it, above it, or a name that only begins like it: not within.
      {R"(C:\Users\Jürgen\AppData\Local\Temp\VANTORIX)", data, false},
      {R"(C:\Users\Jürgen\AppData\Local\Temp)", data, false},
      {data + R"(2\VANTORIX)", data, false},
      {R"(C:\Users\Jürgen\AppData\Local\Temp\VANTORIX-Setup-webview\..\VANTORIX)", data, false},
      {R"(D:\Users\Jürgen\AppData\Local\Temp\VANTORIX-Setup-webview\VANTORIX)", data, false},
      {data, "", false},
  };
  for (const Case& c : cases) {
    INFO(c.folder, " in ", c.container);
    CHECK(vx::liesWithin(c.folder, c.container) == c.within);
  }
}
