#include "common/carried_data.h"
#include "support/test_image.h"

namespace vx::test {

namespace {
std::vector<std::byte>& image() {
  static std::vector<std::byte> bytes = patternImage(5 * 1024 + 321);
  return bytes;
}
}  // namespace

std::vector<std::byte> patternImage(size_t size) {
  std::vector<std::byte> bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::byte>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

void useImage(std::vector<std::byte> bytes) {
  image() = std::move(bytes);
}

std::string carriedImageText() {
  return std::string(reinterpret_cast<const char*>(image().data()), image().size());
}

}  // namespace vx::test

namespace vx {

std::span<const std::byte> applicationImage() {
  return test::image();
}

std::string_view setupPageDocument() {
  return "<!doctype html><title>test page</title>";
}

}  // namespace vx
