// The user's text size as the window reads it from the prefix's registry,
// where Windows' Settings keeps it.
#include <windows.h>

#include <doctest/doctest.h>
#include <string>
#include <vector>

#include "host/text_scale.h"
#include "support/fixtures/registry_fixture.h"

namespace {

const std::string kKey = "Software\\Microsoft\\Accessibility";
const std::string kValue = "TextScaleFactor";

}  // namespace

TEST_CASE("the text size Windows keeps, as a scale") {
  struct Case {
    const char* name;
    DWORD percent;
    double scale;
  };
  const Case cases[] = {
      {"the default", 100, 1.0},
      {"a step of the slider", 125, 1.25},
      {"an odd step", 137, 1.37},
      {"the slider's end", 225, 2.25},
      // Not what Settings writes; the nearest end of its range.
      {"below the slider", 90, 1.0},
      {"nothing", 0, 1.0},
      {"beyond the slider", 300, 2.25},
      {"far beyond", 0xFFFFFFFF, 2.25},
  };
  for (const Case& c : cases) {
    INFO(c.name);
    vx::test::ScratchKey key(kKey);
    vx::test::setDword(kKey, kValue, c.percent);
    CHECK(vx::userTextScale() == doctest::Approx(c.scale).epsilon(1e-12));
  }
}

TEST_CASE("no text size, or one that is no DWORD, is 100 %") {
  vx::test::ScratchKey key(kKey);
  CHECK(vx::userTextScale() == 1.0);
  vx::test::setText(kKey, "CursorSize", "3");
  CHECK(vx::userTextScale() == 1.0);
  vx::test::setText(kKey, kValue, "150");
  CHECK(vx::userTextScale() == 1.0);
  vx::test::setBinary(kKey, kValue, std::vector<BYTE>{150, 0, 0, 0});
  CHECK(vx::userTextScale() == 1.0);
  vx::test::setBinary(kKey, kValue, std::vector<BYTE>{150, 0, 0, 0, 0, 0, 0, 0});
  CHECK(vx::userTextScale() == 1.0);
}
