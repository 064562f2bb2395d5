#include <windows.h>

#include <doctest/doctest.h>
#include <future>
#include <string>

#include "engine/install.h"
#include "engine/install_lock.h"
#include "support/fixtures/child_process.h"
#include "support/fixtures/install_context.h"
#include "support/fixtures/install_fixture.h"
#include "support/fixtures/scoped_environment.h"
#include "support/fixtures/temp_dir.h"
#include "support/fixtures/test_image.h"

using namespace vx;
using namespace vx::test;

TEST_CASE("the lock is the user's own") {
  std::string name = installLockName();
  CHECK(name.starts_with("Local\\VANTORIX-Setup-Installation-S-1-5-"));
}

TEST_CASE("an installation waits at its first stage while another process installs") {
  CleanProfile profile;
  EventRecorder recorder;
  ScopedVariable localAppData("LOCALAPPDATA", profile.temp() / "Local");
  std::string note = profile.temp() / "stopped";
  // A silent update of the staged test build, stopped once it announced its
  // copy stage: it holds the lock, as a run in the middle of its work does.
  RunningProgram other = startStagedSilentRun(30, note);
  REQUIRE(appearsWhileRunning(note, other));

  std::string folder = profile.temp() / "VANTORIX";
  auto installing = std::async(std::launch::async, [&] {
    return install(InstallOptions{folder, false, false, false}, testContext(recorder));
  });
  CHECK(installing.wait_for(std::chrono::seconds(3)) == std::future_status::timeout);
  auto progress = recorder.named("progress");
  REQUIRE(progress.size() == 1);
  CHECK(progress[0].payload["pct"] == 5);
  CHECK_FALSE(exists(folder));

  // Killed as a crash would end it: the lock it held is abandoned, which
  // lets the waiting installation go on.
  other.kill();
  REQUIRE_FALSE(other.running());
  REQUIRE(installing.wait_for(std::chrono::seconds(60)) == std::future_status::ready);
  InstallOutcome result = installing.get();
  CHECK(result.ok());
  CHECK(recorder.named("progress").size() == 7);
  CHECK(readFile(folder + "\\VANTORIX.exe") == carriedImageText());
  CHECK(result.value() == folder + "\\VANTORIX.exe");
}
