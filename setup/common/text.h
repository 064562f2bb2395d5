#pragma once
// UTF-8 is the program's text; UTF-16 exists only at Windows calls.
#include <string>
#include <string_view>

namespace vx {

std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view utf16);

// Unicode simple case folding of every code point; invalid UTF-8 bytes are kept.
std::string foldCase(std::string_view utf8);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Removes Unicode white space from both ends.
std::string trimSpace(std::string_view utf8);

}  // namespace vx
