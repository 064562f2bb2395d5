#include "common/command_line.h"

namespace vx {

namespace {

bool needsQuotes(std::string_view argument) {
  return argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string_view::npos;
}

}  // namespace

std::string quoteArgument(std::string_view argument) {
  if (!needsQuotes(argument))
    return std::string(argument);
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count as escapes only in front of a quotation mark.
    size_t copies = c == '"' ? backslashes * 2 + 1 : backslashes;
    out.append(copies, '\\');
    out += c;
    backslashes = 0;
  }
  // The closing quotation mark must not be escaped by trailing backslashes.
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

std::string commandLine(std::string_view program, const std::vector<std::string>& arguments) {
  // Appended piece by piece: GCC 12 misreads the inlined operator+ chain as an
  // overlapping copy (-Wrestrict) when optimising.
  const bool quoted = program.find_first_of(" \t") != std::string_view::npos;
  std::string line;
  if (quoted)
    line += '"';
  line += program;
  if (quoted)
    line += '"';
  for (const std::string& argument : arguments) {
    line += ' ';
    line += quoteArgument(argument);
  }
  return line;
}

}  // namespace vx
