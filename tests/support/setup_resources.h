#pragma once
// The resources of the built setup program, read from the real executable
// with the system's own resource functions.
#include <windows.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/handles.h"

namespace vx::test {

inline constexpr WORD kUsEnglish = 1033;

std::wstring setupPath();

// The setup program, mapped as data only: nothing of it runs.
class SetupImage {
 public:
  SetupImage();
  HMODULE get() const { return module_.get(); }

 private:
  Module module_;
};

// The ids of one resource type, sorted; a named resource counts as id 0, so
// that it shows up as a wrong id.
std::vector<int> resourceIds(HMODULE module, const wchar_t* type);

// The languages one resource is present in.
std::vector<int> languages(HMODULE module, const wchar_t* type, int id);

// The data of one resource in US English; empty when there is none.
std::string_view resourceData(HMODULE module, const wchar_t* type, int id);

// A little-endian value at `offset`; zero past the end.
template <class T>
T readAt(std::string_view bytes, size_t offset) {
  T value{};
  if (offset + sizeof(T) <= bytes.size())
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

}  // namespace vx::test
