#include <windows.h>

#include <atomic>
#include <chrono>
#include <doctest/doctest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/handles.h"
#include "common/text.h"
#include "engine/image_move.h"
#include "engine/image_placement.h"
#include "engine/image_unpacking.h"
#include "engine/install.h"
#include "support/fixtures/child_process.h"
#include "support/fixtures/install_context.h"
#include "support/fixtures/install_fixture.h"
#include "support/fixtures/temp_dir.h"
#include "support/fixtures/test_image.h"

using namespace vx;
using namespace vx::test;

namespace {

struct Target {
  std::string folder;
  std::string exe;
};

Target preparedTarget(const CleanProfile& profile) {
  Target t{profile.temp() / "VANTORIX", profile.temp() / "VANTORIX\\VANTORIX.exe"};
  makeDirectory(t.folder);
  return t;
}

}  // namespace

TEST_CASE("an executable not in use is replaced at once") {
  CleanProfile profile;
  Target t = preparedTarget(profile);
  writeFile(t.exe, "the old version");
  REQUIRE(install(InstallOptions{t.folder, false, false, false}, testContext()).ok());
  CHECK(readFile(t.exe) == carriedImageText());
  CHECK(entriesStartingWith(t.folder, "VANTORIX.exe.old-").empty());
  CHECK_FALSE(exists(t.exe + ".neu"));
}

TEST_CASE("an executable in use under another name is retired and then replaced") {
  CleanProfile profile;
  Target t = preparedTarget(profile);
  copyStandIn(t.folder, "VANTORIX.exe");
  // A running hard link keeps the file from being deleted or replaced, but
  // not from being renamed; closing running copies does not see it by name.
  std::string holder = t.folder + "\\holder.exe";
  REQUIRE(CreateHardLinkW(toWide(holder).c_str(), toWide(t.exe).c_str(), nullptr));
  RunningProgram running(holder);
  REQUIRE(running.running());

  auto start = std::chrono::steady_clock::now();
  REQUIRE(install(InstallOptions{t.folder, false, false, false}, testContext()).ok());
  auto elapsed = std::chrono::steady_clock::now() - start;

  // Retiring starts only after the third failed attempt: three pauses of
  // 400 ms (the test's context makes no pause after a stage).
  CHECK(elapsed >= std::chrono::milliseconds(3 * 400));
  CHECK(readFile(t.exe) == carriedImageText());
  auto retired = entriesStartingWith(t.folder, "VANTORIX.exe.old-");
  REQUIRE(retired.size() == 1);
  std::string digits = retired[0].substr(std::string("VANTORIX.exe.old-").size());
  CHECK_FALSE(digits.empty());
  CHECK(digits.find_first_not_of("0123456789") == std::string::npos);
  CHECK(running.running());
  CHECK_FALSE(exists(t.exe + ".neu"));
}

TEST_CASE("an executable a scanner holds open with delete sharing is replaced") {
  CleanProfile profile;
  Target t = preparedTarget(profile);
  writeFile(t.exe, "the old version");
  // As a scanner or a backup agent holds it: reading, and letting others
  // delete or rename it meanwhile.
  FileHandle scanner(CreateFileW(toWide(t.exe).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                 nullptr));
  REQUIRE(scanner);
  InstallOutcome result = install(InstallOptions{t.folder, false, false, false}, testContext());
  REQUIRE(result.ok());
  CHECK(readFile(t.exe) == carriedImageText());
  CHECK_FALSE(exists(t.exe + ".neu"));
  scanner.reset();
  // Never without a program: still the new one once the scanner lets go.
  CHECK(readFile(t.exe) == carriedImageText());
}

TEST_CASE("an executable held open without delete sharing fails after ten attempts") {
  CleanProfile profile;
  EventRecorder recorder;
  Target t = preparedTarget(profile);
  writeFile(t.exe, "locked version");
  FileHandle lock(CreateFileW(toWide(t.exe).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr));
  REQUIRE(lock);

  auto start = std::chrono::steady_clock::now();
  InstallOutcome result =
      install(InstallOptions{t.folder, false, false, false}, testContext(recorder));
  auto elapsed = std::chrono::steady_clock::now() - start;

  REQUIRE_FALSE(result.ok());
  CHECK(result.failure().ending == InstallEnding::PreviousVersionLocked);
  CHECK(result.failure().status.message() ==
        "Alte Version ist noch gesperrt. Schließ VANTORIX und versuch es nochmal");
  // What support reads: the code of the last refused move, the lock's.
  CHECK(result.failure().status.codeKind() == CodeKind::WindowsError);
  CHECK(result.failure().status.code() == ERROR_ACCESS_DENIED);
  // Ten pauses of 400 ms after the image was written (the test's context
  // makes no pause after a stage).
  CHECK(elapsed >= std::chrono::milliseconds(10 * 400));
  CHECK_FALSE(exists(t.exe + ".neu"));
  CHECK_FALSE(result.ok());
  lock.reset();
  CHECK(readFile(t.exe) == "locked version");
  CHECK(recorder.named("progress").back().payload["pct"] == 30);
}

TEST_CASE("the move loop keeps the old executable when the new image is gone or held") {
  enum class Source { GoneFromStart, RemovedOnceRetired, HeldWithoutDeleteSharing };
  struct Case {
    const char* name;
    Source source;
    bool previousRunning;  // through a hard link: it can be renamed, not deleted or replaced
  };
  const Case cases[] = {
      {"gone from the start, old one idle", Source::GoneFromStart, false},
      {"gone from the start, old one running", Source::GoneFromStart, true},
      {"removed right after the running old one was retired", Source::RemovedOnceRetired, true},
      {"held by another process all along", Source::HeldWithoutDeleteSharing, true},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.name));
    TempDir temp;
    std::string folder = temp / "VANTORIX";
    makeDirectory(folder);
    std::string exe = copyStandIn(folder, "VANTORIX.exe");
    std::string previous = readFile(exe);
    std::optional<RunningProgram> holder;
    if (c.previousRunning) {
      std::string link = folder + "\\holder.exe";
      REQUIRE(CreateHardLinkW(toWide(link).c_str(), toWide(exe).c_str(), nullptr));
      holder.emplace(link);
      REQUIRE(holder->running());
    }
    std::string newImage = exe + ".neu";
    if (c.source != Source::GoneFromStart)
      writeFile(newImage, "the new image");
    FileHandle held;
    if (c.source == Source::HeldWithoutDeleteSharing) {
      held.reset(CreateFileW(toWide(newImage).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr));
      REQUIRE(held);
    }
    // As a scanner's quarantine would: the image goes the moment the old
    // executable has been moved out of the way.
    std::atomic<bool> removed = false;
    std::thread scanner;
    if (c.source == Source::RemovedOnceRetired) {
      scanner = std::thread([&] {
        for (int i = 0; i < 2000 && !removed; ++i) {
          if (!entriesStartingWith(folder, "VANTORIX.exe.old-").empty())
            removed = DeleteFileW(toWide(newImage).c_str()) != 0;
          Sleep(5);
        }
      });
    }

    Status moved = moveIntoPlace(newImage, exe);
    if (scanner.joinable())
      scanner.join();

    CHECK_FALSE(moved.ok());
    if (c.source == Source::RemovedOnceRetired)
      CHECK(removed);
    CHECK(entriesStartingWith(folder, "VANTORIX.exe.old-").empty());
    bool kept = exists(exe);
    CHECK(kept);
    if (kept) {
      CHECK(readFile(exe) == previous);
      RunningProgram again(exe);
      CHECK(again.running());
    }
  }
}

TEST_CASE("a hard link left under the new image's name is replaced, never written through") {
  CleanProfile profile;
  Target t = preparedTarget(profile);
  // Another account's file, reachable under the name the copy stage writes.
  const std::string elsewhere = profile.temp() / "elsewhere.dll";
  writeFile(elsewhere, "another account's bytes");
  REQUIRE(CreateHardLinkW(toWide(t.exe + ".neu").c_str(), toWide(elsewhere).c_str(), nullptr));

  REQUIRE(install(InstallOptions{t.folder, false, false, false}, testContext()).ok());
  CHECK(readFile(elsewhere) == "another account's bytes");
  CHECK(readFile(t.exe) == carriedImageText());
  FileHandle exe(
      CreateFileW(toWide(t.exe).c_str(), 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  REQUIRE(GetFileInformationByHandle(exe.get(), &info));
  CHECK(info.nNumberOfLinks == 1);
  CHECK_FALSE(exists(t.exe + ".neu"));
}

TEST_CASE("the new image is flushed to the disk once whole, before it is closed") {
  TempDir dir;
  const std::string newImage = dir / "VANTORIX.exe.neu";
  ImageUnpacking image(testImage());
  const std::string expected = carriedImageText();
  struct Case {
    const char* what;
    DWORD flushError;  // ERROR_SUCCESS: the flush succeeds
  };
  const Case cases[] = {
      {"flushed", ERROR_SUCCESS},
      {"the disk refuses the flush: nothing is left for the move", ERROR_WRITE_FAULT},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    std::vector<LONGLONG> sizesAtFlush;
    FlushFile flush = [&](HANDLE file) {
      LARGE_INTEGER size{};
      REQUIRE(GetFileSizeEx(file, &size));
      sizesAtFlush.push_back(size.QuadPart);
      if (c.flushError != ERROR_SUCCESS) {
        SetLastError(c.flushError);
        return false;
      }
      return FlushFileBuffers(file) != 0;
    };
    Status written = writeImage(newImage, image, flush);
    CHECK(sizesAtFlush == std::vector<LONGLONG>{static_cast<LONGLONG>(expected.size())});
    if (c.flushError == ERROR_SUCCESS) {
      REQUIRE_MESSAGE(written.ok(), written.message());
      CHECK(readFile(newImage) == expected);
    } else {
      CHECK_FALSE(written.ok());
      CHECK(written.message() == newImage + ": " + systemMessage(ERROR_WRITE_FAULT));
      CHECK_FALSE(exists(newImage));
    }
  }
}

TEST_CASE("every move of the new image asks to be written through to the disk") {
  TempDir dir;
  const std::string newImage = dir / "VANTORIX.exe.neu";
  const std::string exe = dir / "VANTORIX.exe";
  struct Move {
    std::string from;
    std::string to;
    DWORD flags;
    bool operator==(const Move&) const = default;
  };
  struct Case {
    const char* what;
    int refusedReplaces;  // the first replacing moves fail, as for a copy in use
  };
  const Case cases[] = {
      {"replaced at once", 0},
      {"replaced only at the fourth attempt, after a retiring move", 3},
  };
  constexpr DWORD replacing = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    writeFile(newImage, "the new image");
    writeFile(exe, "the old image");
    std::vector<Move> moves;
    int refused = 0;
    FileMove move = [&](LPCWSTR from, LPCWSTR to, DWORD flags) -> BOOL {
      moves.push_back({toUtf8(from), toUtf8(to), flags});
      if ((flags & MOVEFILE_REPLACE_EXISTING) && refused < c.refusedReplaces) {
        ++refused;
        // Still there, as a running copy is after its deletion failed.
        writeFile(exe, "the old image");
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
      }
      return MoveFileExW(from, to, flags);
    };
    REQUIRE(moveIntoPlace(newImage, exe, move).ok());
    CHECK(readFile(exe) == "the new image");
    REQUIRE(moves.size() == static_cast<size_t>(c.refusedReplaces + 1 + (c.refusedReplaces >= 3)));
    for (const Move& m : moves) {
      INFO(m.from, " -> ", m.to);
      CHECK((m.flags & MOVEFILE_WRITE_THROUGH) != 0);
    }
    CHECK(moves.back() == Move{newImage, exe, replacing});
  }
}
