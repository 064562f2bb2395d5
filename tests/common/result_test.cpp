// What an operation made, or why not: never both, and never neither.
#include <doctest/doctest.h>
#include <stdexcept>
#include <string>
#include <variant>

#include "common/result.h"

namespace {

struct NamedFailure {
  int way = 0;
  std::string reason;
};

}  // namespace

TEST_CASE("a result holds the value made or the failure, and says which") {
  vx::Result<std::string> made = std::string("VANTORIX.exe");
  REQUIRE(made.ok());
  CHECK(made.value() == "VANTORIX.exe");
  CHECK(made.status().ok());
  CHECK_THROWS_AS((void)made.failure(), std::bad_variant_access);

  vx::Result<std::string> failed = vx::windowsFailure("C:\\x", ERROR_ACCESS_DENIED);
  REQUIRE_FALSE(failed.ok());
  CHECK(failed.failure().code() == ERROR_ACCESS_DENIED);
  CHECK(failed.status().code() == ERROR_ACCESS_DENIED);
  // Asking a failure for its value is an error that a boundary catches, never
  // a value that was not made.
  CHECK_THROWS_AS((void)failed.value(), std::bad_variant_access);

  vx::Result<std::string, NamedFailure> named = NamedFailure{3, "locked"};
  REQUIRE_FALSE(named.ok());
  CHECK(named.failure().way == 3);
}

TEST_CASE("a success handed over as the reason still reads as a failure") {
  vx::Result<int> neither = vx::Status::success();
  CHECK_FALSE(neither.ok());
  CHECK_FALSE(neither.failure().ok());
  CHECK_FALSE(neither.failure().message().empty());
}
