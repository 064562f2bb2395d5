#pragma once
// The vtable slot a pointer to a virtual member function names, and the
// checks around a table of such slots, for tests that hold COM declarations
// against the runtime's binary layout.
#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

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

// One method: its slot as the compiler made it, and as the interface facts give it.
struct SlotRow {
  const char* name;
  const char* method;
  std::ptrdiff_t actual;
  std::ptrdiff_t expected;
};

// The interfaces whose own slots (first to last, as given) the rows do not
// name exactly once each, and those the rows name without a range: a table
// that skipped a method would otherwise check nothing about it.
inline std::vector<std::string> slotTableMismatches(
    std::span<const SlotRow> rows, const std::map<std::string, std::pair<int, int>>& ownSlots) {
  std::map<std::string, std::multiset<std::ptrdiff_t>> seen;
  for (const SlotRow& row : rows)
    seen[row.name].insert(row.expected);
  std::vector<std::string> mismatched;
  for (const auto& [name, slots] : seen) {
    if (!ownSlots.contains(name))
      mismatched.push_back(name);
  }
  for (const auto& [name, range] : ownSlots) {
    std::multiset<std::ptrdiff_t> wanted;
    for (int slot = range.first; slot <= range.second; ++slot)
      wanted.insert(slot);
    if (seen[name] != wanted)
      mismatched.push_back(name);
  }
  return mismatched;
}

// An IID as the interface facts write it, upper case without braces.
inline std::string iidText(const GUID& g) {
  char text[40];
  std::snprintf(text, sizeof text, "%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

}  // namespace vx::test
