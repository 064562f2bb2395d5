// The environment a child is given: ours merged into what we inherited, and
// the block the system takes.
#include <windows.h>

#include <algorithm>
#include <doctest/doctest.h>
#include <string>
#include <vector>

#include "common/child_environment.h"
#include "support/fixtures/scoped_environment.h"

using namespace vx;

struct MergeCase {
  std::string name;
  std::vector<std::string> inherited;
  std::vector<Variable> ours;
  std::vector<std::string> expected;
};

TEST_CASE("mergeEnvironment replaces same-named variables and appends ours in order") {
  const MergeCase cases[] = {
      {"nothing to replace",
       {"PATH=C:\\Windows", "TEMP=C:\\Temp"},
       {{"CK_LNK", "a"}, {"CK_T", "b"}, {"CK_W", "c"}},
       {"PATH=C:\\Windows", "TEMP=C:\\Temp", "CK_LNK=a", "CK_T=b", "CK_W=c"}},
      {"same name, same case",
       {"A=1", "CK_T=stale", "B=2"},
       {{"CK_LNK", "a"}, {"CK_T", "b"}, {"CK_W", "c"}},
       {"A=1", "B=2", "CK_LNK=a", "CK_T=b", "CK_W=c"}},
      {"same name, other case",
       {"ck_t=stale", "A=1", "Ck_W=stale"},
       {{"CK_LNK", "a"}, {"CK_T", "b"}, {"CK_W", "c"}},
       {"A=1", "CK_LNK=a", "CK_T=b", "CK_W=c"}},
      {"names that only begin alike stay",
       {"CK_TX=keep", "CK=keep", "CK_T_=keep"},
       {{"CK_T", "b"}},
       {"CK_TX=keep", "CK=keep", "CK_T_=keep", "CK_T=b"}},
      {"a value holding = is not a name",
       {"X=CK_T=keep"},
       {{"CK_T", "b=c"}},
       {"X=CK_T=keep", "CK_T=b=c"}},
      {"per-drive folders are kept",
       {"=C:=C:\\Users", "=D:=D:\\"},
       {{"CK_START", ""}},
       {"=C:=C:\\Users", "=D:=D:\\", "CK_START="}},
      {"non-ASCII names compare without case",
       {"ÜBER=stale", "A=1"},
       {{"über", "neu"}},
       {"A=1", "über=neu"}},
      {"values pass unchanged",
       {},
       {{"CK_T", "D:\\O'Brien $x\\Grüße \"q\"\\VANTORIX.exe"}},
       {"CK_T=D:\\O'Brien $x\\Grüße \"q\"\\VANTORIX.exe"}},
  };
  for (const MergeCase& c : cases) {
    INFO(std::string(c.name));
    CHECK(mergeEnvironment(c.inherited, c.ours) == c.expected);
  }
}

TEST_CASE("environmentBlock ends each entry and the block with NUL") {
  using namespace std::string_literals;
  CHECK(environmentBlock({"A=1", "B=ü"}) == L"A=1\0B=\u00fc\0\0"s);
  CHECK(environmentBlock({}) == L"\0\0"s);
}

TEST_CASE("environmentBlock refuses a name or a value holding NUL") {
  using namespace std::string_literals;
  const std::vector<std::string> inherited = {"PATH=C:\\Windows", "PSModulePath=C:\\Modules"};
  struct Case {
    const char* name;
    Variable ours;
  };
  // Each would reach the child as two variables, the second of the caller's choosing.
  const Case cases[] = {
      {"value", {"CK_START", "C:\\x\0PSModulePath=C:\\evil"s}},
      {"value ending in NUL", {"CK_START", "C:\\x\0"s}},
      {"name", {"CK_START\0PSModulePath"s, "C:\\evil"}},
  };
  for (const Case& c : cases) {
    INFO(c.name);
    CHECK_FALSE(environmentBlock(mergeEnvironment(inherited, {c.ours})).has_value());
  }
  CHECK(environmentBlock(mergeEnvironment(inherited, {{"CK_START", "C:\\x"}})) ==
        L"PATH=C:\\Windows\0PSModulePath=C:\\Modules\0CK_START=C:\\x\0\0"s);
}

TEST_CASE("currentEnvironment holds what this process sets") {
  vx::test::ScopedVariable probe("VX_PROCESS_TEST_PROBE", "Grüße $x");
  std::vector<std::string> entries = currentEnvironment();
  CHECK(std::count(entries.begin(), entries.end(), "VX_PROCESS_TEST_PROBE=Grüße $x") == 1);
  CHECK(environmentVariable("VX_PROCESS_TEST_PROBE") == "Grüße $x");
  CHECK(environmentVariable("VX_PROCESS_TEST_UNSET") == "");
}
