#include <windows.h>

#include <chrono>
#include <doctest/doctest.h>
#include <string>

#include "common/file_removal.h"
#include "common/text.h"
#include "support/fixtures/temp_dir.h"

using namespace vx;
using namespace vx::test;

TEST_CASE("removing a path takes files, read-only files and empty folders only") {
  TempDir dir;
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
    bool removed;
    bool remains;
  };
  const Case cases[] = {
      {"a file", [](const std::string& p) { writeFile(p, "x"); }, true, false},
      {"a read-only file",
       [](const std::string& p) {
         writeFile(p, "x");
         SetFileAttributesW(toWide(p).c_str(), FILE_ATTRIBUTE_READONLY);
       },
       true, false},
      {"an empty folder", [](const std::string& p) { makeDirectory(p); }, true, false},
      {"a folder with content",
       [](const std::string& p) {
         makeDirectory(p);
         writeFile(p + "\\keep.txt", "x");
       },
       false, true},
      {"nothing", [](const std::string&) {}, false, false},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    std::string path = dir / "entry";
    removeTree(path);
    c.make(path);
    CHECK(removePath(path) == c.removed);
    CHECK(exists(path) == c.remains);
  }
}

TEST_CASE("removing recursively takes a folder with everything in it") {
  TempDir dir;
  std::string root = dir / "VANTORIX-Setup-webview";
  makeDirectory(root + "\\EBWebView\\Default\\Local Storage");
  writeFile(root + "\\EBWebView\\Default\\Local Storage\\leveldb.log", "data");
  writeFile(root + "\\EBWebView\\Local State", "{}");
  writeFile(root + "\\read-only.txt", "x");
  SetFileAttributesW(toWide(root + "\\read-only.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  writeFile(dir / "neighbour.txt", "stays");

  removeRecursively(root);

  CHECK_FALSE(exists(root));
  CHECK(exists(dir / "neighbour.txt"));
  removeRecursively(dir / "missing");  // nothing there: nothing happens
}

TEST_CASE("a retired copy is named by the time in nanoseconds since 1970") {
  const std::string path = R"(C:\Apps\VANTORIX\VANTORIX.exe)";
  auto before = std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
  std::string name = retiredCopyName(path);
  auto after = std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  REQUIRE(name.starts_with(path + ".old-"));
  std::string digits = name.substr(path.size() + 5);
  REQUIRE_FALSE(digits.empty());
  CHECK(digits.find_first_not_of("0123456789") == std::string::npos);
  CHECK(digits[0] != '0');
  long long stamp = std::stoll(digits);
  CHECK(stamp >= before);
  CHECK(stamp <= after);
}
