#pragma once
// The application image that test programs carry instead of the real one.
#include <cstddef>
#include <string>
#include <vector>

namespace vx::test {

// Replaces the image that applicationImage() gives; the default is a small
// pattern of a few kilobytes.
void useImage(std::vector<std::byte> image);
std::vector<std::byte> patternImage(size_t size);
// What applicationImage() gives now, as the bytes a file holding it reads back.
std::string carriedImageText();

}  // namespace vx::test
