#include <doctest/doctest.h>
#include <string>
#include <vector>

#include "host/window_rules.h"

TEST_CASE("a close while held waits for the release; without a hold it applies at once") {
  // Each step: 'e' requests the end, 'h' holds, 'r' releases. The letters
  // record when the loop ends: 'E' on the request, 'R' on a release.
  struct Case {
    const char* steps;
    const char* ends;
  };
  const Case cases[] = {
      {"e", "E"},    {"he", "-"},    {"her", "R"},     {"heer", "R"}, {"herr", "R"},   {"hr", "-"},
      {"hrhe", "-"}, {"herhe", "R"}, {"herher", "RR"}, {"hehr", "R"}, {"hehre", "RE"}, {"re", "E"},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.steps));
    vx::CloseGate gate;
    std::string ends;
    for (const char* s = c.steps; *s; ++s) {
      if (*s == 'e' && gate.requestEnd())
        ends += 'E';
      if ((*s == 'h' || *s == 'r') && gate.hold(*s == 'h'))
        ends += 'R';
    }
    CHECK(ends == (std::string(c.ends) == "-" ? "" : c.ends));
  }
}

TEST_CASE("only the navigation the host started goes on, once") {
  // 'o' the host starts its own, 'f' its start failed, 'n' a navigation
  // starts; the letters record the gate's answers.
  struct Case {
    const char* steps;
    const char* answers;
  };
  const Case cases[] = {
      {"n", "-"},     {"on", "+"},  {"onn", "+-"},  {"oon", "+"},
      {"oonn", "+-"}, {"ofn", "-"}, {"onon", "++"}, {"nnon", "--+"},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.steps));
    vx::NavigationGate gate;
    std::string answers;
    for (const char* s = c.steps; *s; ++s) {
      if (*s == 'o')
        gate.expectOwn();
      if (*s == 'f')
        gate.ownFailed();
      if (*s == 'n')
        answers += gate.allow() ? '+' : '-';
    }
    CHECK(answers == c.answers);
  }
}

TEST_CASE("the window is centred by its top-left corner") {
  struct Case {
    SIZE screen;
    int width, height;
    POINT origin;
  };
  const Case cases[] = {
      {{1920, 1080}, 800, 560, {560, 260}}, {{1280, 1024}, 800, 560, {240, 232}},
      {{1366, 768}, 800, 560, {283, 104}},  {{800, 560}, 800, 560, {0, 0}},
      {{640, 480}, 800, 560, {-80, -40}},
  };
  for (const Case& c : cases) {
    INFO(c.screen.cx, "x", c.screen.cy);
    POINT origin = vx::centredOrigin(c.screen, c.width, c.height);
    CHECK(origin.x == c.origin.x);
    CHECK(origin.y == c.origin.y);
  }
}
