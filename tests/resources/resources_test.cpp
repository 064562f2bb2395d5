// The documents the built setup program carries, read from the real
// executable with the system's own resource functions.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <doctest/doctest.h>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/resource_ids.h"
#include "common/user_texts.h"
#include "main/carried_data.h"
#include "support/fixtures/build_paths.h"
#include "support/fixtures/setup_resources.h"
#include "support/fixtures/temp_dir.h"

using namespace vx::test;

TEST_CASE("the carried documents equal the build's files byte for byte") {
  struct Carried {
    int id;
    const char* file;
  };
  const Carried carried[] = {
      {VX_IMAGE_RESOURCE_ID, "setup/image/VANTORIX.exe.carried"},
      {VX_PAGE_RESOURCE_ID, "setup/page/setup.html.carried"},
  };
  SetupImage image;
  for (const Carried& row : carried) {
    std::string file = row.file;
    CAPTURE(file);
    std::string_view data = resourceData(image.get(), RT_RCDATA, row.id);
    std::string built = vx::test::readFile(buildPath(row.file));
    REQUIRE(!built.empty());
    CHECK(data.size() == built.size());
    // Compared here rather than as strings, which would print megabytes on a mismatch.
    auto difference = std::mismatch(data.begin(), data.end(), built.begin(), built.end());
    CHECK_MESSAGE(difference.first == data.end(), "first difference at byte ",
                  difference.first - data.begin());
    CHECK(languages(image.get(), RT_RCDATA, row.id) == std::vector<int>{kUsEnglish});
  }
}

TEST_CASE("the carried image says the length of the application it was packed from") {
  SetupImage image;
  std::string_view carried = resourceData(image.get(), RT_RCDATA, VX_IMAGE_RESOURCE_ID);
  std::string application = vx::test::readFile(buildPath("setup/image/VANTORIX.exe"));
  REQUIRE(!application.empty());
  CHECK(readAt<std::uint64_t>(carried, 0) == application.size());
  // Packed, not carried as it is: the stand-in's code packs to well under its size.
  CHECK(carried.size() < application.size() * 3 / 4);
}

namespace {

std::span<const std::byte> bytesOf(std::string_view text) {
  return std::as_bytes(std::span(text.data(), text.size()));
}

}  // namespace

TEST_CASE("the carried page unpacks to the assembled page, and a damaged one to no page") {
  SetupImage image;
  std::string carried(resourceData(image.get(), RT_RCDATA, VX_PAGE_RESOURCE_ID));
  std::string assembled = vx::test::readFile(buildPath("setup/page/setup.html"));
  REQUIRE(!assembled.empty());
  // Packed, not carried as it is: the page's text packs to well under half.
  CHECK(carried.size() < assembled.size() / 2);

  vx::Result<std::string> page = vx::setupPageFrom(bytesOf(carried));
  REQUIRE(page.ok());
  CHECK(page.value().size() == assembled.size());
  CHECK(page.value() == assembled);

  struct Damage {
    const char* name;
    std::string packed;
  };
  auto flipped = [&](size_t at) {
    std::string bytes = carried;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    return bytes;
  };
  const Damage damages[] = {
      {"a byte flipped in the stream", flipped(carried.size() / 2)},
      {"a byte flipped in the check", flipped(carried.size() - 2)},
      {"the stream cut short", carried.substr(0, carried.size() - 100)},
      {"no page at all", ""},
  };
  for (const Damage& damage : damages) {
    CAPTURE(damage.name);
    vx::Result<std::string> unpacked = vx::setupPageFrom(bytesOf(damage.packed));
    REQUIRE_FALSE(unpacked.ok());
    CHECK(unpacked.failure().message() == vx::kSetupDamaged.text);
  }
}
