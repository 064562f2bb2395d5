#include <algorithm>
#include <doctest/doctest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/running_instances.h"
#include "support/fixtures/child_process.h"
#include "support/fixtures/temp_dir.h"

using namespace vx;
using namespace vx::test;

namespace {

bool listed(const std::vector<ProcessId>& ids, DWORD id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

struct Copy {
  const char* name;
  // One expectation for two results: what is listed must also be closed.
  bool closed;
};

}  // namespace

TEST_CASE("closeRunning ends copies under both names in any case, and nothing else") {
  const Copy copies[] = {
      {"VANTORIX.exe", true}, {"vantorix.EXE", true},   {"CELDRIK.exe", true},
      {"Celdrik.exe", true},  {"VANTORIX2.exe", false}, {"CELDRIK-Setup.exe", false},
  };
  TempDir dir;
  std::vector<std::unique_ptr<RunningProgram>> programs;
  for (size_t i = 0; i < std::size(copies); ++i) {
    // One folder each: the file system ignores case, the process names do not.
    std::string folder = dir / std::to_string(i);
    makeDirectory(folder);
    programs.push_back(std::make_unique<RunningProgram>(copyStandIn(folder, copies[i].name)));
    // A program that failed to start would otherwise pass for one that was closed.
    REQUIRE(programs.back()->running());
  }

  std::vector<ProcessId> ids = celdrikRunning();
  for (size_t i = 0; i < std::size(copies); ++i) {
    INFO(std::string(copies[i].name));
    // Checked before closing, while all six still run.
    CHECK(listed(ids, programs[i]->id()) == copies[i].closed);
  }

  closeRunning();

  for (size_t i = 0; i < std::size(copies); ++i) {
    INFO(std::string(copies[i].name));
    CHECK(programs[i]->running() == !copies[i].closed);
    if (copies[i].closed)
      CHECK(programs[i]->wait(0) == 0);  // terminated with exit code 0
  }
  CHECK(celdrikRunning().empty());
}

TEST_CASE("a copy started as mutex keeper is listed, and spared wherever its command line reads") {
  TempDir dir;
  RunningProgram keeper(copyStandIn(dir.path(), "VANTORIX.exe"), "--mutex-keeper");
  REQUIRE(keeper.running());
  CHECK(listed(celdrikRunning(), keeper.id()));

  // Wine cannot answer the command-line query; there the copy counts as
  // one to close, exactly as on Windows when the query is refused.
  bool readable = !cmdlineOf(keeper.id()).empty();
  closeRunning();
  // Expects survival where the marker could be read, and termination where it could not.
  CHECK(keeper.running() == readable);
}

TEST_CASE("cmdlineOf gives empty text for a process that does not exist") {
  CHECK(cmdlineOf(0xFFFFFFF0u).empty());
}

TEST_CASE("no copy running: nothing is listed and closeRunning has nothing to do") {
  CHECK(celdrikRunning().empty());
  closeRunning();
  CHECK(celdrikRunning().empty());
}
