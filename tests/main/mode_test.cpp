#include <doctest/doctest.h>
#include <string>
#include <vector>

#include "main/mode.h"

TEST_CASE("the silent switch is a whole argument in any case and position") {
  using vx::Mode;
  struct Case {
    std::vector<std::string> arguments;
    Mode mode;
  };
  const Case cases[] = {
      {{}, Mode::Interactive},
      {{"--silent"}, Mode::Silent},
      {{"/silent"}, Mode::Silent},
      {{"--SILENT"}, Mode::Silent},
      {{"/Silent"}, Mode::Silent},
      {{"x", "/sIlEnT", "y"}, Mode::Silent},
      {{"a", "b", "--Silent"}, Mode::Silent},
      {{"-silent"}, Mode::Interactive},
      {{"silent"}, Mode::Interactive},
      {{"/silent:x"}, Mode::Interactive},
      {{"--silent=1"}, Mode::Interactive},
      {{"--silent "}, Mode::Interactive},
      {{"/silentx", "--quiet"}, Mode::Interactive},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments)
      shown += "[" + a + "]";
    INFO(shown);
    CHECK(vx::selectMode(c.arguments) == c.mode);
  }
}
