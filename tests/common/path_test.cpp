#include <doctest/doctest.h>
#include <string>
#include <vector>

#include "common/path.h"

namespace {

struct PathCase {
  const char* input;
  const char* clean;
  const char* last;
  const char* parent;
};

// Each row: the path as typed, then what the three rules make of it.
const PathCase kCases[] = {
    {R"(D:\Apps)", R"(D:\Apps)", "Apps", R"(D:\)"},
    {R"(D:\Apps\)", R"(D:\Apps)", "Apps", R"(D:\Apps)"},
    {R"(D:\Apps\vantorix)", R"(D:\Apps\vantorix)", "vantorix", R"(D:\Apps)"},
    {R"(D:\Apps\Celdrik)", R"(D:\Apps\Celdrik)", "Celdrik", R"(D:\Apps)"},
    {R"(D:\Apps\Celdrik\\)", R"(D:\Apps\Celdrik)", "Celdrik", R"(D:\Apps\Celdrik)"},
    {R"(D:\)", R"(D:\)", "", R"(D:\)"},
    {R"(D:)", R"(D:)", "", R"(D:)"},
    {R"(D:/)", R"(D:\)", "", R"(D:\)"},
    {R"(D:/Apps/Tools/)", R"(D:\Apps\Tools)", "Tools", R"(D:\Apps\Tools)"},
    {R"(D:\\Apps\\\Tools)", R"(D:\Apps\Tools)", "Tools", R"(D:\Apps)"},
    {R"(D:\Apps\.\Tools\.)", R"(D:\Apps\Tools)", ".", R"(D:\Apps\Tools)"},
    {R"(D:\Apps\..\Tools)", R"(D:\Tools)", "Tools", R"(D:\)"},
    {R"(D:\..\..\Apps)", R"(D:\Apps)", "Apps", R"(D:\)"},
    {R"(D:\Apps\Tools\..)", R"(D:\Apps)", "..", R"(D:\Apps\Tools)"},
    {R"(..\Apps)", R"(..\Apps)", "Apps", ".."},
    {R"(Apps\..\..\x)", R"(..\x)", "x", R"(..)"},
    {"Celdrik", "Celdrik", "Celdrik", "."},
    {"", ".", "", "."},
    {R"(\\server\share\Apps\)", R"(\\server\share\Apps)", "Apps", R"(\\server\share\Apps)"},
    {R"(\\server\share\Apps)", R"(\\server\share\Apps)", "Apps", R"(\\server\share\)"},
    {R"(\\server\share)", R"(\\server\share)", "", R"(\\server\share)"},
    {R"(C:\Users\Jürgen\AppData)", R"(C:\Users\Jürgen\AppData)", "AppData", R"(C:\Users\Jürgen)"},
};

}  // namespace

TEST_CASE("path rules: clean, last element and parent") {
  for (const PathCase& c : kCases) {
    INFO(std::string(c.input));
    CHECK(vx::cleanPath(c.input) == c.clean);
    CHECK(vx::lastElement(c.input) == c.last);
    CHECK(vx::parentPath(c.input) == c.parent);
  }
}

TEST_CASE("path rules: joining puts one backslash between non-empty elements") {
  struct JoinCase {
    std::initializer_list<std::string_view> elements;
    const char* joined;
  };
  const JoinCase cases[] = {
      {{R"(D:\Apps)", "VANTORIX"}, R"(D:\Apps\VANTORIX)"},
      {{R"(D:\Apps\)", "VANTORIX"}, R"(D:\Apps\VANTORIX)"},
      {{R"(D:\)", "VANTORIX"}, R"(D:\VANTORIX)"},
      {{"D:", "VANTORIX"}, R"(D:\VANTORIX)"},
      {{R"(C:\Users\x\AppData\Local\)", "Programs", "VANTORIX"},
       R"(C:\Users\x\AppData\Local\Programs\VANTORIX)"},
      {{"", "Programs", "VANTORIX"}, R"(Programs\VANTORIX)"},
      {{".", "VANTORIX"}, "VANTORIX"},
      {{"D:/Apps/", "", "/x.lnk"}, R"(D:\Apps\x.lnk)"},
      {{R"(D:\Apps\Celdrik)", "..", "VANTORIX"}, R"(D:\Apps\VANTORIX)"},
      {{"", ""}, ""},
  };
  for (const JoinCase& c : cases) {
    INFO(std::string(c.joined));
    CHECK(vx::joinPath(c.elements) == c.joined);
  }
}

TEST_CASE("isAbsolutePath accepts drive and UNC paths only") {
  const std::pair<std::string, bool> cases[] = {
      {"C:\\Windows", true}, {"c:/Windows", true}, {"\\\\server\\share", true},
      {"C:", false},         {"C:Windows", false}, {"\\Windows", false},
      {".", false},          {".\\tools", false},  {"tools", false},
      {"", false},           {"\\\\\\x", false},   {"1:\\x", false},
  };
  for (const auto& [path, absolute] : cases) {
    INFO(path);
    CHECK(vx::isAbsolutePath(path) == absolute);
  }
}

TEST_CASE("pathAndParents: the path, then every folder above it up to its root") {
  struct WayCase {
    const char* input;
    std::vector<std::string> way;
  };
  const WayCase cases[] = {
      {R"(C:\Apps\VANTORIX)", {R"(C:\Apps\VANTORIX)", R"(C:\Apps)", R"(C:\)"}},
      {R"(C:/Apps//VANTORIX/)", {R"(C:\Apps\VANTORIX)", R"(C:\Apps)", R"(C:\)"}},
      {R"(\\?\C:\Apps)", {R"(\\?\C:\Apps)", R"(\\?\C:\)"}},
      {R"(D:\)", {R"(D:\)"}},
      {R"(\\server\share\Apps)", {R"(\\server\share\Apps)", R"(\\server\share\)"}},
      {R"(Apps\VANTORIX)", {R"(Apps\VANTORIX)", "Apps"}},
      {"", {"."}},
  };
  for (const WayCase& c : cases) {
    INFO(std::string(c.input));
    CHECK(vx::pathAndParents(c.input) == c.way);
  }
}
