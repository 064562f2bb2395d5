#pragma once
// The application image that test programs carry instead of the real one.
#include <cstddef>
#include <string>
#include <vector>

namespace vx::test {

// Replaces the image that applicationImage() gives, packed here as the build
// packs it; the default is a small pattern of a few kilobytes.
void useImage(std::vector<std::byte> image);
std::vector<std::byte> patternImage(size_t size);
// What a file holding the image of the last useImage() reads back.
std::string carriedImageText();

// Carries `packed` as it is, as the build's packing (or a damaged copy of it)
// made it; carriedImageText() is then empty.
void useCarried(std::vector<std::byte> packed);

}  // namespace vx::test
