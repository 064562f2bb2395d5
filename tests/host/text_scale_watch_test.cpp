// The watch on the user's text size, against the prefix's registry: it
// reports a change of the value where Windows keeps it, again after each
// rearm, and the key being made where there was none.
#include <windows.h>

#include <doctest/doctest.h>
#include <string>

#include "common/handles.h"
#include "host/text_scale.h"
#include "host/text_scale_watch.h"
#include "support/fixtures/registry_fixture.h"

namespace {

const std::string kKey = "Software\\Microsoft\\Accessibility";
const std::string kValue = "TextScaleFactor";

// The watch's reports, counted as they come from the system's pool.
struct Reports {
  Reports() : event(CreateEventW(nullptr, FALSE, FALSE, nullptr)) { REQUIRE(event); }
  // True once a report came; the limit only keeps a broken watch from
  // hanging the test.
  bool came() const { return WaitForSingleObject(event.get(), 10'000) == WAIT_OBJECT_0; }
  bool none() const { return WaitForSingleObject(event.get(), 0) == WAIT_TIMEOUT; }
  vx::Handle event;
};

}  // namespace

TEST_CASE("a text size changed where Windows keeps it is reported, once per rearm") {
  vx::test::ScratchKey key(kKey);
  vx::test::setDword(kKey, kValue, 100);
  Reports reports;
  vx::TextScaleWatch watch([&reports] { SetEvent(reports.event.get()); });
  CHECK(reports.none());

  vx::test::setDword(kKey, kValue, 150);
  REQUIRE(reports.came());
  watch.rearm();
  CHECK(vx::userTextScale() == 1.5);
  vx::test::setDword(kKey, kValue, 225);
  REQUIRE(reports.came());
  watch.rearm();
  CHECK(vx::userTextScale() == 2.25);
  vx::test::deleteValue(kKey, kValue);
  REQUIRE(reports.came());
  CHECK(vx::userTextScale() == 1.0);
}

TEST_CASE("where the key does not exist yet, its making is reported, then its values") {
  vx::test::ScratchKey key(kKey);
  Reports reports;
  vx::TextScaleWatch watch([&reports] { SetEvent(reports.event.get()); });
  CHECK(reports.none());

  vx::test::setDword(kKey, kValue, 125);
  REQUIRE(reports.came());
  watch.rearm();
  CHECK(vx::userTextScale() == 1.25);
  vx::test::setDword(kKey, kValue, 175);
  REQUIRE(reports.came());
  CHECK(vx::userTextScale() == 1.75);
}
