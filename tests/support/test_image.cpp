#include <7zCrc.h>
#include <Bra.h>

#include "common/packed_bytes.h"
#include "support/test_image.h"

namespace vx::test {

namespace {

struct Image {
  std::vector<std::byte> raw;
  std::vector<std::byte> packed;
};

void appendLittleEndian(std::vector<std::byte>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFF));
}

// In the layout the build packs (the length, the dictionary property, LZMA2
// chunks of the image after the x86 branch converter, the CRC-32), with the
// chunks stored rather than compressed: the test programs carry no encoder,
// and the program's decoder reads stored chunks like any other. The first
// resets the dictionary (control 1), the others keep it (2); each holds up
// to 64 KiB, its size - 1 in 16 bits, most significant first.
std::vector<std::byte> packed(const std::vector<std::byte>& raw) {
  constexpr std::size_t kStoredChunk = 64 * 1024;
  std::vector<std::byte> converted = raw;
  UInt32 state = Z7_BRANCH_CONV_ST_X86_STATE_INIT_VAL;
  z7_BranchConvSt_X86_Enc(reinterpret_cast<Byte*>(converted.data()), converted.size(), 0, &state);
  std::vector<std::byte> out;
  appendLittleEndian(out, raw.size(), 8);
  out.push_back(std::byte{0});  // the smallest dictionary: stored chunks use none
  for (std::size_t at = 0; at < converted.size(); at += kStoredChunk) {
    std::size_t size = std::min(kStoredChunk, converted.size() - at);
    out.push_back(std::byte{at == 0 ? std::uint8_t{1} : std::uint8_t{2}});
    out.push_back(static_cast<std::byte>((size - 1) >> 8));
    out.push_back(static_cast<std::byte>((size - 1) & 0xFF));
    out.insert(out.end(), converted.begin() + at, converted.begin() + at + size);
  }
  out.push_back(std::byte{0});  // the end marker
  CrcGenerateTable();
  appendLittleEndian(out, CrcCalc(raw.data(), raw.size()), 4);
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

PackedBytes testImage() {
  return packedBytesFrom(image().packed);
}

std::string carriedImageText() {
  return std::string(reinterpret_cast<const char*>(image().raw.data()), image().raw.size());
}

}  // namespace vx::test
