#pragma once
// The application image that test programs carry instead of the real one.
#include <cstddef>
#include <vector>

namespace vx::test {

// Replaces the image that applicationImage() gives; the default is a small
// pattern of a few kilobytes.
void useImage(std::vector<std::byte> image);
std::vector<std::byte> patternImage(size_t size);

}  // namespace vx::test
