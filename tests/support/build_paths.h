#pragma once
// Where the build put the programs that tests start, as Windows paths.
#include <string>
#include <string_view>

namespace vx::test {

inline std::string buildPath(std::string_view relative) {
  std::string path = VX_TEST_BUILD_DIR;
  path += '\\';
  for (char c : relative)
    path += c == '/' ? '\\' : c;
  return path;
}

}  // namespace vx::test
