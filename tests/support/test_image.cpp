#include <stdexcept>
#include <zlib.h>

#include "common/carried_image.h"
#include "support/test_image.h"

namespace vx::test {

namespace {

struct Image {
  std::vector<std::byte> raw;
  std::vector<std::byte> packed;
};

// As the build packs it: the length, least significant byte first, then a
// zlib stream at the highest level.
std::vector<std::byte> packed(const std::vector<std::byte>& raw) {
  std::vector<std::byte> out(8 + compressBound(static_cast<uLong>(raw.size())));
  for (size_t i = 0; i < 8; ++i)
    out[i] = static_cast<std::byte>((static_cast<std::uint64_t>(raw.size()) >> (8 * i)) & 0xFF);
  uLongf size = static_cast<uLongf>(out.size() - 8);
  if (compress2(reinterpret_cast<Bytef*>(out.data() + 8), &size,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    throw std::runtime_error("compress2 failed for the test image");
  }
  out.resize(8 + size);
  return out;
}

Image& image() {
  static Image current = [] {
    std::vector<std::byte> raw = patternImage(5 * 1024 + 321);
    return Image{raw, packed(raw)};
  }();
  return current;
}

}  // namespace

std::vector<std::byte> patternImage(size_t size) {
  std::vector<std::byte> bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::byte>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

void useImage(std::vector<std::byte> bytes) {
  std::vector<std::byte> carried = packed(bytes);
  image() = Image{std::move(bytes), std::move(carried)};
}

void useCarried(std::vector<std::byte> packedBytes) {
  image() = Image{{}, std::move(packedBytes)};
}

CarriedImage testImage() {
  return carriedImageFrom(image().packed);
}

std::string carriedImageText() {
  return std::string(reinterpret_cast<const char*>(image().raw.data()), image().raw.size());
}

}  // namespace vx::test
