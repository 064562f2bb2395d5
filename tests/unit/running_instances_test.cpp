#include <doctest/doctest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/running_instances.h"

namespace {

constexpr size_t kBufferSize = 65536;

// What the system writes for a command-line query: a UNICODE_STRING whose
// Buffer (8 bytes in) points at the text, placed after it in the same buffer.
std::vector<std::byte> queryAnswer(std::wstring_view text, size_t textOffset = 16) {
  std::vector<std::byte> buffer(kBufferSize);
  const std::byte* textPointer = buffer.data() + textOffset;
  auto length = static_cast<unsigned short>(text.size() * sizeof(wchar_t));
  std::memcpy(buffer.data(), &length, sizeof length);
  std::memcpy(buffer.data() + 8, &textPointer, sizeof textPointer);
  std::memcpy(buffer.data() + textOffset, text.data(), text.size() * sizeof(wchar_t));
  return buffer;
}

void setPointer(std::vector<std::byte>& buffer, const void* pointer) {
  std::memcpy(buffer.data() + 8, &pointer, sizeof pointer);
}

}  // namespace

TEST_CASE("a copy is spared only for the exact, case-sensitive marker") {
  struct Case {
    const char* commandLine;
    bool spared;
  };
  const Case cases[] = {
      {R"("C:\Users\a\AppData\Local\Programs\VANTORIX\VANTORIX.exe" --mutex-keeper)", true},
      {R"("C:\x\VANTORIX.exe" --mutex-keeper=1 --other)", true},
      {R"(VANTORIX.exe --keep--mutex-keeper-alive)", true},
      {R"("C:\x y\VANTORIX.exe")", false},
      {R"("C:\x\VANTORIX.exe" --MUTEX-KEEPER)", false},
      {R"("C:\x\VANTORIX.exe" --mutex_keeper)", false},
      {R"("C:\x\VANTORIX.exe" -mutex-keeper)", false},
      {"", false},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.commandLine));
    CHECK(vx::isSpared(c.commandLine) == c.spared);
  }
}

TEST_CASE("only the whole image names of both product names match, in any case") {
  struct Case {
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"VANTORIX.exe", true},     {"vantorix.EXE", true},   {"CELDRIK.exe", true},
      {"Celdrik.exe", true},      {"VANTORIX2.exe", false}, {"VANTORIX-Setup.exe", false},
      {"VANTORIX", false},        {"xVANTORIX.exe", false}, {"CELDRIK.exe.old-17", false},
      {"celdri\u212A.exe", true},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.name));
    CHECK(vx::isApplicationImageName(c.name) == c.matches);
  }
}

TEST_CASE("the command line is read from the query buffer") {
  SUBCASE("the text up to its NUL, converted to UTF-8") {
    auto buffer = queryAnswer(LR"("C:\Users\Jürgen\VANTORIX.exe" --mutex-keeper)");
    CHECK(vx::commandLineFromQueryBuffer(buffer) ==
          R"("C:\Users\Jürgen\VANTORIX.exe" --mutex-keeper)");
  }
  SUBCASE("the Length field is not consulted") {
    auto buffer = queryAnswer(L"VANTORIX.exe --mutex-keeper");
    unsigned short shortLength = 4;
    std::memcpy(buffer.data(), &shortLength, sizeof shortLength);
    CHECK(vx::commandLineFromQueryBuffer(buffer) == "VANTORIX.exe --mutex-keeper");
  }
  SUBCASE("a null Buffer pointer gives empty text") {
    auto buffer = queryAnswer(L"VANTORIX.exe");
    setPointer(buffer, nullptr);
    CHECK(vx::commandLineFromQueryBuffer(buffer).empty());
  }
  SUBCASE("text without a NUL ends at the buffer's end") {
    std::vector<std::byte> buffer(kBufferSize);
    const size_t offset = kBufferSize - 6;  // room for three code units
    std::memcpy(buffer.data() + offset, L"abc", 6);
    setPointer(buffer, buffer.data() + offset);
    CHECK(vx::commandLineFromQueryBuffer(buffer) == "abc");
  }
  SUBCASE("an odd byte left at the end is not read") {
    std::vector<std::byte> buffer(kBufferSize);
    const size_t offset = kBufferSize - 3;
    std::memcpy(buffer.data() + offset, L"a", 2);
    buffer[kBufferSize - 1] = std::byte{0x41};
    setPointer(buffer, buffer.data() + offset);
    CHECK(vx::commandLineFromQueryBuffer(buffer) == "a");
  }
  SUBCASE("a pointer outside the buffer is never followed") {
    std::vector<std::byte> buffer = queryAnswer(L"VANTORIX.exe");
    std::wstring elsewhere = L"VANTORIX.exe --mutex-keeper";
    setPointer(buffer, elsewhere.data());
    CHECK(vx::commandLineFromQueryBuffer(buffer).empty());
    setPointer(buffer, buffer.data() + kBufferSize);
    CHECK(vx::commandLineFromQueryBuffer(buffer).empty());
  }
  SUBCASE("an empty or truncated buffer gives empty text") {
    CHECK(vx::commandLineFromQueryBuffer({}).empty());
    std::vector<std::byte> tiny(12);
    CHECK(vx::commandLineFromQueryBuffer(tiny).empty());
  }
}
