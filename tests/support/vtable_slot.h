#pragma once
// The vtable slot a pointer to a virtual member function names, for tests
// that hold COM declarations against the runtime's binary layout.
#include <cstddef>
#include <cstring>

namespace vx::test {

// In the Itanium C++ ABI that mingw's g++ uses, a pointer to a virtual member
// function holds 1 + the byte offset of its vtable entry, then a this-adjustment.
// -1 for anything else (a non-virtual function, a second base).
template <class Member>
std::ptrdiff_t vtableSlot(Member member) {
  static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t));
  std::ptrdiff_t words[2];
  std::memcpy(words, &member, sizeof words);
  if ((words[0] & 1) == 0 || words[1] != 0)
    return -1;
  return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

}  // namespace vx::test
