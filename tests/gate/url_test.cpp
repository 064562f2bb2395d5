#include <doctest/doctest.h>

#include "gate/url.h"

namespace {

struct ParseCase {
  const char* text;
  bool valid;
  vx::Url url;
};

const ParseCase kParseCases[] = {
    {"https://go.example.com/fwlink/p/?LinkId=2124703",
     true,
     {true, "go.example.com", 443, "/fwlink/p/?LinkId=2124703"}},
    {"http://127.0.0.1:8080", true, {false, "127.0.0.1", 8080, "/"}},
    {"HTTPS://Host:8443/a/../b/./c?x=1#part", true, {true, "Host", 8443, "/b/c?x=1"}},
    {"https://[::1]:9443/x", true, {true, "[::1]", 9443, "/x"}},
    {"https://[::1]/x", true, {true, "[::1]", 443, "/x"}},
    {"http://h:/x", true, {false, "h", 80, "/x"}},
    {"https://h?q", true, {true, "h", 443, "/?q"}},
    {"https://h/a b/\xC3\xBC", true, {true, "h", 443, "/a%20b/%C3%BC"}},
    {"https://h/%41", true, {true, "h", 443, "/%41"}},
    {"ftp://h/x", false, {}},
    {"file:///C:/x", false, {}},
    {"https:/x", false, {}},
    {"//h/x", false, {}},
    {"/x", false, {}},
    {"", false, {}},
    {"https://", false, {}},
    {"https://:443/x", false, {}},
    {"https://user@h/x", false, {}},
    {"https://user:secret@h/x", false, {}},
    {"https://h:0/", false, {}},
    {"https://h:65536/", false, {}},
    {"https://h:12a/", false, {}},
    {"https://h:-1/", false, {}},
    {"https://[::1/x", false, {}},
    {"https://[::1]x/", false, {}},
    {"https://h x/", false, {}},
    {"https://h\xC3\xBC/", false, {}},
};

}  // namespace

TEST_CASE("addresses: only absolute http and https addresses with a host become requests") {
  for (const ParseCase& c : kParseCases) {
    INFO(c.text);
    std::optional<vx::Url> url = vx::parseUrl(c.text);
    REQUIRE(url.has_value() == c.valid);
    if (url) {
      CHECK(url->secure == c.url.secure);
      CHECK(url->host == c.url.host);
      CHECK(url->port == c.url.port);
      CHECK(url->target == c.url.target);
    }
  }
}

TEST_CASE("a Location resolves against the address that sent it") {
  struct Case {
    const char* base;
    const char* location;
    const char* resolved;
  };
  // The reference resolution examples of RFC 3986 (normal and abnormal),
  // less the ones whose scheme no download follows, then redirect shapes.
  const char* rfc = "http://a/b/c/d;p?q";
  const Case cases[] = {
      {rfc, "g", "http://a/b/c/g"},
      {rfc, "./g", "http://a/b/c/g"},
      {rfc, "g/", "http://a/b/c/g/"},
      {rfc, "/g", "http://a/g"},
      {rfc, "//g", "http://g"},
      {rfc, "?y", "http://a/b/c/d;p?y"},
      {rfc, "g?y", "http://a/b/c/g?y"},
      {rfc, "#s", "http://a/b/c/d;p?q"},
      {rfc, "g#s", "http://a/b/c/g"},
      {rfc, "g?y#s", "http://a/b/c/g?y"},
      {rfc, ";x", "http://a/b/c/;x"},
      {rfc, "", "http://a/b/c/d;p?q"},
      {rfc, ".", "http://a/b/c/"},
      {rfc, "./", "http://a/b/c/"},
      {rfc, "..", "http://a/b/"},
      {rfc, "../", "http://a/b/"},
      {rfc, "../g", "http://a/b/g"},
      {rfc, "../..", "http://a/"},
      {rfc, "../../g", "http://a/g"},
      {rfc, "../../../g", "http://a/g"},
      {rfc, "../../../../g", "http://a/g"},
      {rfc, "/./g", "http://a/g"},
      {rfc, "/../g", "http://a/g"},
      {rfc, "g.", "http://a/b/c/g."},
      {rfc, "..g", "http://a/b/c/..g"},
      {rfc, "./../g", "http://a/b/g"},
      {rfc, "./g/.", "http://a/b/c/g/"},
      {rfc, "g/./h", "http://a/b/c/g/h"},
      {rfc, "g/../h", "http://a/b/c/h"},
      {rfc, "g;x=1/./y", "http://a/b/c/g;x=1/y"},
      {rfc, "g;x=1/../y", "http://a/b/c/y"},
      {rfc, "g?y/./x", "http://a/b/c/g?y/./x"},
      {rfc, "http:g", "http:g"},
      {"https://a.example/fwlink/p/?LinkId=1", "https://cdn.example/x/setup.exe",
       "https://cdn.example/x/setup.exe"},
      {"https://a.example/fwlink/p/?LinkId=1", "//cdn.example/setup.exe",
       "https://cdn.example/setup.exe"},
      {"https://a.example/fwlink/p/?LinkId=1", "/dl/setup.exe?v=2",
       "https://a.example/dl/setup.exe?v=2"},
      {"https://a.example/fwlink/p/?LinkId=1", "hop2", "https://a.example/fwlink/p/hop2"},
      {"https://a.example/fwlink/p/?LinkId=1", "http://a.example/x", "http://a.example/x"},
      {"http://127.0.0.1:8080", "next", "http://127.0.0.1:8080/next"},
      {"HTTPS://A:444/x/y", "../z", "HTTPS://A:444/z"},
      {"relative/only", "g", ""},
  };
  for (const Case& c : cases) {
    INFO(c.base);
    INFO(c.location);
    CHECK(vx::resolveReference(c.base, c.location) == c.resolved);
  }
}
