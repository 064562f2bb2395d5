#include <doctest/doctest.h>
#include <string>

#include "common/product.h"
#include "engine/uninstall_entry.h"
#include "support/fixtures/expected_uninstall_entry.h"

TEST_CASE("the uninstall entry has its twelve values in order") {
  const std::string exe = R"(D:\Apps\VANTORIX\VANTORIX.exe)";
  auto values = vx::uninstallEntryValues(exe, R"(D:\Apps\VANTORIX)", 9009152, "20261217");
  const std::string site(vx::kWebsite);
  const auto expected = vx::test::expectedUninstallEntry(
      {.exe = exe, .folder = R"(D:\Apps\VANTORIX)", .site = site, .date = "20261217", .kib = 8798});
  REQUIRE(values.size() == expected.size());
  for (size_t i = 0; i < values.size(); ++i) {
    INFO(expected[i].name);
    CHECK(values[i].name == expected[i].name);
    CHECK(values[i].type == expected[i].type);
    if (expected[i].type == REG_SZ)
      CHECK(values[i].text == expected[i].text);
    if (expected[i].type == REG_DWORD)
      CHECK(values[i].number == expected[i].number);
  }
  CHECK(site.find("://") != std::string::npos);
  CHECK(site.back() != '/');
}

TEST_CASE("the estimated size is the image length in KiB, rounded down") {
  const std::pair<std::uint64_t, DWORD> cases[] = {
      {9009152, 8798}, {1023, 0}, {1024, 1}, {2047, 1}, {5 * 1024 + 321, 5}};
  for (auto [length, kib] : cases) {
    INFO(length);
    CHECK(vx::uninstallEntryValues("x", "y", length, "20260101")[9].number == kib);
  }
}

TEST_CASE("the install date is today's local date as eight digits") {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char expected[9];
  std::snprintf(expected, sizeof expected, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  CHECK(vx::localDateStamp() == expected);
}
