#include <doctest/doctest.h>
#include <limits>

#include "gate/download_rules.h"

TEST_CASE("redirects: the five redirect statuses are followed, nothing else") {
  for (unsigned long status : {301ul, 302ul, 303ul, 307ul, 308ul})
    CHECK(vx::isRedirectStatus(status));
  for (unsigned long status : {0ul, 200ul, 204ul, 300ul, 304ul, 305ul, 306ul, 309ul, 404ul, 500ul})
    CHECK_FALSE(vx::isRedirectStatus(status));
}

TEST_CASE("redirects: never from https down to http") {
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  };
  const Case cases[] = {
      {"https://a/x", "https://b/y", true},     {"https://a/x", "http://a/x", false},
      {"https://a/x", "HTTP://b:443/y", false}, {"http://a/x", "https://b/y", true},
      {"http://a/x", "http://b/y", true},
  };
  for (const Case& c : cases) {
    INFO(c.from);
    INFO(c.to);
    std::optional<vx::Url> from = vx::parseUrl(c.from);
    std::optional<vx::Url> to = vx::parseUrl(c.to);
    REQUIRE(from);
    REQUIRE(to);
    CHECK(vx::mayRedirect(*from, *to) == c.allowed);
  }
}

TEST_CASE("Content-Length: decimal digits only, within 64 bits") {
  struct Case {
    const char* value;
    std::optional<std::uint64_t> length;
  };
  const Case cases[] = {
      {"0", 0},
      {"1785896", 1785896},
      {" 42\t", 42},
      {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
      {"18446744073709551616", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"-1", std::nullopt},
      {"+5", std::nullopt},
      {"12a", std::nullopt},
      {"0x10", std::nullopt},
      {"5, 5", std::nullopt},
      {"1 2", std::nullopt},
  };
  for (const Case& c : cases) {
    INFO(c.value);
    CHECK(vx::parseContentLength(c.value) == c.length);
  }
}
