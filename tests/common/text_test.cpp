#include <doctest/doctest.h>

#include "common/text.h"

TEST_CASE("names compare without regard to letter case, by simple case folding") {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"VANTORIX", "vantorix", true},
      {"CELDRIK.exe", "celdrik.EXE", true},
      {"CELDRIK", "CELDRI\u212A", true},  // KELVIN SIGN folds to k
      {"Straße", "STRASSE", false},       // full folding would; simple folding does not
      {"ÜBER", "über", true},
      {"VANTORIX", "VANTORIX2", false},
      {"VANTORIX", "VANTORI", false},
      {"", "", true},
      {"\xff"
       "A",
       "\xff"
       "a",
       true},  // invalid bytes pass through unchanged
      {"\xff", "\xfe", false},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.a));
    INFO(std::string(c.b));
    CHECK(vx::equalsIgnoringCase(c.a, c.b) == c.equal);
  }
}

TEST_CASE("trimming removes Unicode white space from both ends only") {
  struct Case {
    const char* input;
    const char* trimmed;
  };
  const Case cases[] = {
      {"  D:\\Apps  ", "D:\\Apps"},
      {"\t\r\n D:\\My Apps \r\n", "D:\\My Apps"},
      {"\u00a0\u3000D:\\Apps\u2003", "D:\\Apps"},
      {"   ", ""},
      {"", ""},
      {"\u00a0", ""},
      {"D:\\Jürgen", "D:\\Jürgen"},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.input));
    CHECK(vx::trimSpace(c.input) == c.trimmed);
  }
}

TEST_CASE("UTF-8 and UTF-16 convert both ways") {
  const char* samples[] = {"", "VANTORIX", "D:\\Jürgen's $Apps", "Verknüpfung …", "😀"};
  for (const char* s : samples) {
    INFO(std::string(s));
    CHECK(vx::toUtf8(vx::toWide(s)) == s);
  }
  CHECK(vx::toWide("ü") == L"\u00fc");
  CHECK(vx::toWide("😀").size() == 2);  // a surrogate pair
}
