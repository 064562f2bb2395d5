// The carried image as the build packs it, unpacked by an installation: whole
// images land byte for byte, and a damaged one never reaches the executable.
// The unpacking itself: once for every run, and never outlived by its thread.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <doctest/doctest.h>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/packed_bytes.h"
#include "engine/image_unpacking.h"
#include "engine/install.h"
#include "engine/packed_decoding.h"
#include "support/fixtures/build_paths.h"
#include "support/fixtures/expected_keys.h"
#include "support/fixtures/install_context.h"
#include "support/fixtures/install_fixture.h"
#include "support/fixtures/registry_fixture.h"
#include "support/fixtures/temp_dir.h"
#include "support/fixtures/test_image.h"

using namespace vx;
using namespace vx::test;

namespace {

const std::string kDamaged =
    "VANTORIX.exe lässt sich nicht schreiben: "
    "Die Setup-Datei ist beschädigt. Lade sie bitte neu herunter.";

// A test image the build made, beside its packed form.
struct BuiltImage {
  std::string raw;
  std::vector<std::byte> packed;
};

BuiltImage builtImage(const std::string& name) {
  std::string file = buildPath("test-programs/carried-images/" + name + ".exe");
  std::string packed = readFile(file + ".carried");
  REQUIRE(packed.size() > 8);
  std::vector<std::byte> bytes(packed.size());
  std::memcpy(bytes.data(), packed.data(), packed.size());
  return {readFile(file), std::move(bytes)};
}

// Restores the small default image whichever way a test ends.
struct CarriedForTest {
  explicit CarriedForTest(std::vector<std::byte> packed) { useCarried(std::move(packed)); }
  ~CarriedForTest() { useImage(patternImage(5 * 1024 + 321)); }
};

}  // namespace

TEST_CASE("images packed by the build install byte for byte, sized by their carried length") {
  struct Case {
    const char* name;
    size_t size;
  };
  const Case cases[] = {{"empty", 0}, {"one-byte", 1}, {"application-size", 9009152}};
  for (const Case& c : cases) {
    INFO(std::string(c.name));
    CleanProfile profile;
    EventRecorder recorder;
    BuiltImage image = builtImage(c.name);
    REQUIRE(image.raw.size() == c.size);
    // The stream is what the program carries; its length alone says nothing.
    REQUIRE(image.packed.size() != c.size + 8);
    CarriedForTest carried(image.packed);
    std::string folder = profile.temp() / "VANTORIX";

    REQUIRE(install(InstallOptions{folder, false, false, false}, testContext(recorder)).ok());

    std::string exe = folder + "\\VANTORIX.exe";
    CHECK(fileSize(exe) == static_cast<long long>(c.size));
    CHECK(readFile(exe) == image.raw);
    CHECK_FALSE(exists(exe + ".neu"));
    CHECK(readValue(uninstallKey(), "EstimatedSize").number == c.size / 1024);
    nlohmann::json checks = recorder.named("checks").at(0).payload;
    CHECK(checks.at(0) == nlohmann::json{{"name", "VANTORIX.exe installiert"}, {"ok", true}});
  }
}

TEST_CASE(
    "a damaged carried image ends the run at the copying stage and never reaches the "
    "executable path") {
  using Damage = std::function<void(std::vector<std::byte>&)>;
  auto flipAt = [](size_t fromEnd) {
    return Damage([fromEnd](std::vector<std::byte>& b) { b[b.size() - fromEnd] ^= std::byte{1}; });
  };
  auto cutBy = [](size_t bytes) {
    return Damage([bytes](std::vector<std::byte>& b) { b.resize(b.size() - bytes); });
  };
  auto lengthPlus = [](std::int64_t delta) {
    return Damage([delta](std::vector<std::byte>& b) {
      std::uint64_t length = 0;
      std::memcpy(&length, b.data(), 8);  // little-endian, as the machine
      length += static_cast<std::uint64_t>(delta);
      std::memcpy(b.data(), &length, 8);
    });
  };
  auto lengthIs = [](std::uint64_t length) {
    return Damage([length](std::vector<std::byte>& b) { std::memcpy(b.data(), &length, 8); });
  };
  struct Case {
    const char* what;
    const char* image;
    Damage damage;
  };
  const Case cases[] = {
      {"a byte flipped in the middle of the stream", "application-size",
       [](std::vector<std::byte>& b) { b[b.size() / 2] ^= std::byte{0x20}; }},
      {"a byte flipped in the stream's check", "application-size", flipAt(2)},
      {"a byte flipped in the one byte's stream", "one-byte", flipAt(6)},
      {"the dictionary property out of range", "application-size",
       [](std::vector<std::byte>& b) { b[8] = std::byte{41}; }},
      {"a chunk's packed size changed", "application-size",
       [](std::vector<std::byte>& b) { b[9 + 3] = std::byte{0xFF}; }},
      {"the end marker missing", "one-byte",
       [](std::vector<std::byte>& b) { b.erase(b.end() - 5); }},
      {"the stream cut in half", "application-size",
       [](std::vector<std::byte>& b) { b.resize(b.size() / 2); }},
      {"the stream's check cut off", "application-size", cutBy(4)},
      {"the one byte's check cut off", "one-byte", cutBy(4)},
      {"a carried length one byte short", "application-size", lengthPlus(-1)},
      {"a carried length one byte long", "application-size", lengthPlus(1)},
      {"a length carried for an empty image", "empty", lengthPlus(1)},
      {"an absurd carried length", "application-size", lengthIs(std::uint64_t{1} << 63)},
      {"no stream at all", "empty", cutBy(6)},
      {"bytes after the stream's end", "one-byte",
       [](std::vector<std::byte>& b) { b.push_back(std::byte{0}); }},
  };
  for (const Case& c : cases) {
    for (bool earlier : {false, true}) {
      std::string name = std::string(c.what) + (earlier ? ", over an earlier version" : ", fresh");
      INFO(name);
      CleanProfile profile;
      EventRecorder recorder;
      BuiltImage image = builtImage(c.image);
      c.damage(image.packed);
      CarriedForTest carried(image.packed);
      std::string folder = profile.temp() / "VANTORIX";
      std::string exe = folder + "\\VANTORIX.exe";
      if (earlier) {
        makeDirectory(folder);
        writeFile(exe, "the earlier version");
      }

      InstallOutcome result =
          install(InstallOptions{folder, false, false, false}, testContext(recorder));

      REQUIRE_FALSE(result.ok());
      CHECK(result.failure().status.message() == kDamaged);
      CHECK(recorder.named("progress").back().payload["pct"] == 30);
      CHECK_FALSE(exists(exe + ".neu"));
      if (earlier)
        CHECK(readFile(exe) == "the earlier version");
      else
        CHECK_FALSE(exists(exe));
      CHECK(entriesOf(folder).size() == (earlier ? 1u : 0u));
      CHECK_FALSE(result.ok());
      CHECK_FALSE(keyExists(uninstallKey()));
    }
  }
}

TEST_CASE("one unpacking serves every run of a program, started or not, and ends with its owner") {
  BuiltImage image = builtImage("application-size");
  std::span<const std::byte> raw(reinterpret_cast<const std::byte*>(image.raw.data()),
                                 image.raw.size());
  auto same = [&](std::span<const std::byte> bytes) {
    return std::equal(bytes.begin(), bytes.end(), raw.begin(), raw.end());
  };

  SUBCASE("started on its own thread, then asked twice") {
    ImageUnpacking unpacking(packedBytesFrom(image.packed));
    unpacking.start();
    unpacking.start();
    REQUIRE(unpacking.result().ok());
    const std::byte* first = unpacking.bytes().data();
    REQUIRE(unpacking.result().ok());
    CHECK(unpacking.bytes().data() == first);
    CHECK(same(unpacking.bytes()));
  }
  SUBCASE("never started: asking unpacks on the asking thread") {
    ImageUnpacking unpacking(packedBytesFrom(image.packed));
    REQUIRE(unpacking.result().ok());
    CHECK(same(unpacking.bytes()));
  }
  SUBCASE("dropped while its thread runs, whole or damaged") {
    std::vector<std::byte> damaged = image.packed;
    damaged[damaged.size() / 2] ^= std::byte{0x20};
    for (const std::vector<std::byte>* packed : {&image.packed, &damaged}) {
      auto unpacking = std::make_unique<ImageUnpacking>(packedBytesFrom(*packed));
      unpacking->start();
      // A thread still running here would end the test program.
      CHECK_NOTHROW(unpacking.reset());
    }
  }
  SUBCASE("a run that failed before copying leaves the image to the next run") {
    CleanProfile profile;
    EventRecorder recorder;
    CarriedForTest carried(image.packed);
    InstallContext context = testContext(recorder);
    std::string blocked = profile.temp() / "a file";
    writeFile(blocked, "");
    REQUIRE_FALSE(
        install(InstallOptions{blocked + "\\VANTORIX", false, false, false}, context).ok());
    std::string folder = profile.temp() / "VANTORIX";

    REQUIRE(install(InstallOptions{folder, false, false, false}, context).ok());

    CHECK(readFile(folder + "\\VANTORIX.exe") == image.raw);
  }
}

TEST_CASE(
    "an unpacking that failed for lack of memory is tried again by the next installation; "
    "damage is final") {
  struct Case {
    const char* what;
    Status firstFailure;
    bool retrySucceeds;
    int decodes;  // how often the image was unpacked over both runs
  };
  const Case cases[] = {
      {"missing memory", missingMemory(), true, 2},
      {"damage", Status::failure("Die Setup-Datei ist beschädigt. Lade sie bitte neu herunter."),
       false, 1},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    CleanProfile profile;
    EventRecorder recorder;
    int decodes = 0;
    // The first unpacking fails as the case says; any later one is the real one.
    auto image = std::make_shared<ImageUnpacking>(
        testImage(), [&](const PackedBytes& carried) -> Result<std::vector<std::byte>> {
          if (++decodes == 1)
            return c.firstFailure;
          return decodePacked(carried);
        });
    InstallContext context = testContext(recorder);
    context.image = image;
    const std::string folder = profile.temp() / "VANTORIX";

    InstallOutcome first = install(InstallOptions{folder, false, false, false}, context);
    CHECK_FALSE(first.ok());
    CHECK(first.failure().status.message() ==
          "VANTORIX.exe lässt sich nicht schreiben: " + c.firstFailure.message());
    // Support reads why the image was not written: memory's code, or none
    // for damage, which is a rule of ours.
    CHECK(first.failure().status.code() == c.firstFailure.code());
    CHECK_FALSE(exists(folder + "\\VANTORIX.exe"));

    // The page's retry.
    InstallOutcome retry = install(InstallOptions{folder, false, false, false}, context);
    CHECK(retry.ok() == c.retrySucceeds);
    if (c.retrySucceeds)
      CHECK(readFile(folder + "\\VANTORIX.exe") == carriedImageText());
    else
      CHECK(retry.failure().status.message() == first.failure().status.message());
    CHECK(decodes == c.decodes);
  }
}
