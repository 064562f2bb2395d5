#pragma once
// Building a command line that the child reads back argument for argument.
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// One argument as CommandLineToArgvW and the C runtime read it back: left as
// it is when nothing in it needs protecting, otherwise enclosed in double
// quotation marks with backslashes doubled where they precede a quotation mark
// (inner or closing) and inner quotation marks escaped.
std::string quoteArgument(std::string_view argument);

// The program's own name comes first and is parsed by other rules (no
// escapes): it is enclosed in quotation marks only when it holds white space.
// A program name never holds a quotation mark.
std::string commandLine(std::string_view program, const std::vector<std::string>& arguments);

}  // namespace vx
