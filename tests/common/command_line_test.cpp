// Building a child's command line: each argument must read back unchanged
// through the system's own parser.
#include <windows.h>

#include <doctest/doctest.h>
#include <shellapi.h>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/handles.h"
#include "common/text.h"

using namespace vx;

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
