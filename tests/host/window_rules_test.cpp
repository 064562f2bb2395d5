#include <doctest/doctest.h>
#include <string>

#include "host/window_rules.h"

TEST_CASE("a close while held waits for the release; without a hold it applies at once") {
  // Each step: 'e' requests the end, 'h' holds, 'r' releases, 'd' drops a
  // request that waits. The letters record when the loop ends: 'E' on the
  // request, 'R' on a release.
  struct Case {
    const char* steps;
    const char* ends;
  };
  const Case cases[] = {
      {"e", "E"},
      {"he", "-"},
      {"her", "R"},
      {"heer", "R"},
      {"herr", "R"},
      {"hr", "-"},
      {"hrhe", "-"},
      {"herhe", "R"},
      {"herher", "RR"},
      {"hehr", "R"},
      {"hehre", "RE"},
      {"re", "E"},
      // A dropped request is forgotten; the hold stays until released.
      {"hedr", "-"},
      {"hedre", "E"},
      {"hedhr", "-"},
      {"hdr", "-"},
      {"heder", "R"},
      {"heedr", "-"},
      {"hedrher", "R"},
      {"ed", "E"},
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
      if (*s == 'd')
        gate.drop();
    }
    std::string expected = c.ends;
    std::erase(expected, '-');
    CHECK(ends == expected);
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
