#pragma once
// The packed form in which the setup program carries the application's
// executable and its own page.
#include <cstddef>
#include <cstdint>
#include <span>

namespace vx {

// Packed bytes: their unpacked length and the stream they unpack from (the
// LZMA2 dictionary's property byte, LZMA2 chunks of the bytes after the x86
// branch converter, and their CRC-32; setup/image/carry_image.py). For the
// application image the length also stands for the installed file's size.
// The stream is a view: its bytes belong to whoever carries them (the
// program's resources).
struct PackedBytes {
  std::uint64_t length = 0;
  std::span<const std::byte> stream;
};

// Packed bytes as they are carried: the length as eight bytes, least
// significant first, then the stream. Fewer than eight bytes give an empty
// stream, which unpacks to nothing at all.
PackedBytes packedBytesFrom(std::span<const std::byte> packed);

}  // namespace vx
