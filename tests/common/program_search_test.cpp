// Finding a program along PATH the way a child start must: absolute entries
// only, never the current folder.
#include <windows.h>

#include <algorithm>
#include <doctest/doctest.h>
#include <string>

#include "common/program_search.h"
#include "support/fixtures/scoped_environment.h"
#include "support/fixtures/temp_dir.h"

using namespace vx;
using vx::test::TempDir;

TEST_CASE("findOnPath searches absolute PATH entries only, never the current folder") {
  TempDir root;
  auto program = [&](const std::string& folder) {
    vx::test::makeDirectory(root / folder);
    vx::test::writeFile(root / folder + "\\powershell.exe", "stand-in");
  };
  program("here");
  program("here\\rel");
  program("abs");
  program("second");
  vx::test::makeDirectory(root / "empty");
  vx::test::makeDirectory(root / "folder\\powershell.exe");  // a folder of that name
  std::string here = root / "here";
  vx::test::ScopedCurrentFolder current(here);

  const std::string abs = root / "abs";
  const std::string found = abs + "\\powershell.exe";
  const std::string driveRelative = here.substr(0, 2) + "rel";  // "C:rel": here\rel
  const std::string rootRelative = here.substr(2) + "\\rel";    // "\...\here\rel"
  // Built by appending: GCC 12 at -O2 takes `"\"" + std::string` for an
  // overlapping copy (a false -Wrestrict) in Release builds.
  auto quoted = [](const std::string& path) {
    std::string text = "\"";
    text += path;
    text += '"';
    return text;
  };
  const std::string forward = [&] {
    std::string s = abs;
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
  }();
  struct Case {
    std::string pathList;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {";;", ""},
      {".", ""},
      {"rel", ""},
      {".\\rel", ""},
      {driveRelative, ""},
      {rootRelative, ""},
      {root / "empty", ""},
      {root / "folder", ""},
      {".;rel;;" + abs, found},
      {quoted(abs), found},
      {quoted(root / "empty") + ";" + quoted(abs), found},
      {abs + "\\", found},
      {abs + ";" + root / "second", found},
      {root / "second" + ";" + abs, root / "second\\powershell.exe"},
      {forward, found},  // the found path comes back cleaned
  };
  for (const Case& c : cases) {
    INFO(std::string(c.pathList));
    CHECK(findOnPath("powershell.exe", c.pathList) == c.expected);
  }
}
