#include "common/packed_bytes.h"

namespace vx {

PackedBytes packedBytesFrom(std::span<const std::byte> packed) {
  constexpr std::size_t kLengthBytes = 8;
  if (packed.size() < kLengthBytes)
    return {};
  std::uint64_t length = 0;
  for (std::size_t i = kLengthBytes; i-- > 0;)
    length = length << 8 | std::to_integer<std::uint64_t>(packed[i]);
  return {length, packed.subspan(kLengthBytes)};
}

}  // namespace vx
