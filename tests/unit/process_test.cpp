// Building a child's command line and environment, and finding a program
// along PATH.
#include <doctest/doctest.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/child_environment.h"
#include "common/command_line.h"
#include "common/handles.h"
#include "common/program_search.h"
#include "common/text.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

using namespace vx;
using vx::test::TempDir;

namespace {

std::vector<std::string> parsedBack(const std::string& line) {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(toWide(line).c_str(), &count);
  LocalMem owner(argv);
  std::vector<std::string> out;
  for (int i = 0; argv && i < count; ++i)
    out.push_back(toUtf8(argv[i]));
  return out;
}

struct QuoteCase {
  std::string argument;
  std::string encoded;
};

const QuoteCase kQuoteCases[] = {
    {"-NoProfile", "-NoProfile"},
    {"", "\"\""},
    {"two words", "\"two words\""},
    {"tab\there", "\"tab\there\""},
    {"line\nbreak", "\"line\nbreak\""},
    {"say \"hi\"", "\"say \\\"hi\\\"\""},
    {"\"", "\"\\\"\""},
    {"\\", "\\"},
    {"C:\\Apps\\", "C:\\Apps\\"},
    {"C:\\Program Files\\", "\"C:\\Program Files\\\\\""},
    {"C:\\Program Files\\\\", "\"C:\\Program Files\\\\\\\\\""},
    {"a\\\\\"b c", "\"a\\\\\\\\\\\"b c\""},
    {"a\\b c", "\"a\\b c\""},
    {"\\\\server\\share\\with space\\x", "\"\\\\server\\share\\with space\\x\""},
    {"it's $env:HOME Grüße", "\"it's $env:HOME Grüße\""},
    {"D:\\O'Brien$\\ü", "D:\\O'Brien$\\ü"},
};

}  // namespace

TEST_CASE("quoteArgument encodes only what needs protecting") {
  for (const QuoteCase& c : kQuoteCases) {
    INFO(std::string(c.argument));
    CHECK(quoteArgument(c.argument) == c.encoded);
  }
}

TEST_CASE("every argument reads back unchanged through CommandLineToArgvW") {
  for (const QuoteCase& c : kQuoteCases) {
    INFO(std::string(c.argument));
    // A following argument shows that trailing backslashes did not swallow
    // the closing quotation mark and with it the separator.
    std::string line = commandLine("powershell.exe", {c.argument, "after"});
    CHECK(parsedBack(line) == std::vector<std::string>{"powershell.exe", c.argument, "after"});
  }
}

TEST_CASE("all arguments together read back as the same list") {
  std::vector<std::string> all;
  for (const QuoteCase& c : kQuoteCases)
    all.push_back(c.argument);
  std::vector<std::string> expected = {"powershell.exe"};
  expected.insert(expected.end(), all.begin(), all.end());
  CHECK(parsedBack(commandLine("powershell.exe", all)) == expected);
}

TEST_CASE("the program name reads back as the first argument") {
  const std::string programs[] = {
      "powershell.exe",
      "C:\\Users\\Jürgen\\AppData\\Local\\VANTORIX\\VANTORIX.exe",
      "C:\\Program Files\\VANTORIX\\VANTORIX.exe",
      "D:\\it's $here\\VANTORIX.exe",
  };
  for (const std::string& program : programs) {
    INFO(program);
    CHECK(parsedBack(commandLine(program, {"--uninstall"})) ==
          std::vector<std::string>{program, "--uninstall"});
  }
}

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

TEST_CASE("currentEnvironment holds what this process sets") {
  vx::test::ScopedVariable probe("VX_PROCESS_TEST_PROBE", "Grüße $x");
  std::vector<std::string> entries = currentEnvironment();
  CHECK(std::count(entries.begin(), entries.end(), "VX_PROCESS_TEST_PROBE=Grüße $x") == 1);
  CHECK(environmentVariable("VX_PROCESS_TEST_PROBE") == "Grüße $x");
  CHECK(environmentVariable("VX_PROCESS_TEST_UNSET") == "");
}

TEST_CASE("findOnPath searches absolute PATH entries only, never the current folder") {
  TempDir root;
  auto program = [&](const std::string& folder) {
    vx::test::makeDirectory(root / folder);
    vx::test::writeFile(root / folder + "\\powershell.exe", "stand-in");
  };
  program("here");
  program("here\\rel");
  program("abs");
  program("second");
  vx::test::makeDirectory(root / "empty");
  vx::test::makeDirectory(root / "folder\\powershell.exe");  // a folder of that name
  std::string here = root / "here";
  vx::test::ScopedCurrentFolder current(here);

  const std::string abs = root / "abs";
  const std::string found = abs + "\\powershell.exe";
  const std::string driveRelative = here.substr(0, 2) + "rel";  // "C:rel": here\rel
  const std::string rootRelative = here.substr(2) + "\\rel";    // "\...\here\rel"
  const std::string forward = [&] {
    std::string s = abs;
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
  }();
  struct Case {
    std::string pathList;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {";;", ""},
      {".", ""},
      {"rel", ""},
      {".\\rel", ""},
      {driveRelative, ""},
      {rootRelative, ""},
      {root / "empty", ""},
      {root / "folder", ""},
      {".;rel;;" + abs, found},
      {"\"" + abs + "\"", found},
      {"\"" + root / "empty" + "\";\"" + abs + "\"", found},
      {abs + "\\", found},
      {abs + ";" + root / "second", found},
      {root / "second" + ";" + abs, root / "second\\powershell.exe"},
      {forward, found},  // the found path comes back cleaned
  };
  for (const Case& c : cases) {
    INFO(std::string(c.pathList));
    CHECK(findOnPath("powershell.exe", c.pathList) == c.expected);
  }
}
