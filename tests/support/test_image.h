#pragma once
// The application image that test programs carry instead of the real one.
#include <cstddef>
#include <string>
#include <vector>

#include "common/packed_bytes.h"

namespace vx::test {

// The image that tests carry, as testImage() gives it to an installation's
// context: packed here as the build packs it; the default is a small pattern
// of a few kilobytes. A context made before useImage() or useCarried() views
// the image it replaced.
PackedBytes testImage();
// Replaces the carried test image.
void useImage(std::vector<std::byte> image);
std::vector<std::byte> patternImage(size_t size);
// What a file holding the image of the last useImage() reads back.
std::string carriedImageText();

// Carries `packed` as it is, as the build's packing (or a damaged copy of it)
// made it; carriedImageText() is then empty.
void useCarried(std::vector<std::byte> packed);

}  // namespace vx::test
