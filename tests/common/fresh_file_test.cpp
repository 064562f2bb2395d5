#include <windows.h>

#include <doctest/doctest.h>
#include <string>

#include "common/fresh_file.h"
#include "common/handles.h"
#include "common/text.h"
#include "support/fixtures/temp_dir.h"

using namespace vx;
using namespace vx::test;

namespace {

DWORD linksOf(const std::string& path) {
  FileHandle file(CreateFileW(toWide(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  REQUIRE(GetFileInformationByHandle(file.get(), &info));
  return info.nNumberOfLinks;
}

void writeThrough(HANDLE file, std::string_view text) {
  DWORD written = 0;
  REQUIRE(WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
  REQUIRE(written == text.size());
}

}  // namespace

TEST_CASE("a fresh file takes its name from whatever had it and never writes through it") {
  TempDir dir;
  // The file another account would want changed, outside the name's reach.
  const std::string elsewhere = dir / "elsewhere.dll";
  struct Case {
    const char* what;
    void (*plant)(const std::string& name, const std::string& elsewhere);
  };
  const Case cases[] = {
      {"nothing", [](const std::string&, const std::string&) {}},
      {"a file an earlier run left",
       [](const std::string& name, const std::string&) { writeFile(name, "earlier run"); }},
      {"a read-only file",
       [](const std::string& name, const std::string&) {
         writeFile(name, "earlier run");
         SetFileAttributesW(toWide(name).c_str(), FILE_ATTRIBUTE_READONLY);
       }},
      {"an empty folder", [](const std::string& name, const std::string&) { makeDirectory(name); }},
      {"a hard link to another file",
       [](const std::string& name, const std::string& target) {
         REQUIRE(CreateHardLinkW(toWide(name).c_str(), toWide(target).c_str(), nullptr));
       }},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    const std::string name = dir / "VANTORIX.exe.neu";
    removeTree(name);
    writeFile(elsewhere, "planted bytes");
    c.plant(name, elsewhere);

    Result<FileHandle> created = createFreshFile(name, GENERIC_WRITE, 0);
    REQUIRE_MESSAGE(created.ok(), created.status().message());
    REQUIRE(created.value());
    writeThrough(created->get(), "new image");
    created.value().reset();

    CHECK(readFile(name) == "new image");
    CHECK(linksOf(name) == 1);
    CHECK(readFile(elsewhere) == "planted bytes");
    CHECK(linksOf(elsewhere) == 1);
    // No placeholder of the removal is left beside it.
    CHECK(entriesOf(dir.path()).size() == 2);
  }
}

TEST_CASE("a name that cannot be freed fails the creation and keeps what holds it") {
  TempDir dir;
  const std::string name = dir / "MicrosoftEdgeWebview2Setup.exe";
  SUBCASE("a folder with content") {
    makeDirectory(name);
    writeFile(name + "\\keep.txt", "kept");
    Result<FileHandle> created = createFreshFile(name, GENERIC_WRITE, FILE_SHARE_READ);
    REQUIRE_FALSE(created.ok());
    CHECK(created.failure().message() == name + ": " + systemMessage(ERROR_FILE_EXISTS));
    CHECK(created.failure().code() == ERROR_FILE_EXISTS);
    CHECK(readFile(name + "\\keep.txt") == "kept");
  }
  SUBCASE("a file another program holds without letting it be deleted") {
    writeFile(name, "held");
    FileHandle holder(CreateFileW(toWide(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    REQUIRE(holder);
    Result<FileHandle> created = createFreshFile(name, GENERIC_WRITE, FILE_SHARE_READ);
    CHECK_FALSE(created.ok());
    holder.reset();
    CHECK(readFile(name) == "held");
  }
  CHECK(entriesOf(dir.path()).size() == 1);
}
