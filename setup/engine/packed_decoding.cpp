#include <7zCrc.h>
#include <Bra.h>
#include <Lzma2Dec.h>
#include <cstdlib>
#include <new>
#include <optional>

#include "common/user_texts.h"
#include "engine/packed_decoding.h"

namespace vx {

namespace {

constexpr std::size_t kCheckBytes = 4;

// The stream's parts as the build lays them out (carry_image.py).
struct Parts {
  Byte dictionary = 0;
  std::span<const std::byte> chunks;  // the LZMA2 chunks and their end marker
  std::uint32_t check = 0;            // CRC-32 of the unpacked bytes
};

std::optional<Parts> partsOf(std::span<const std::byte> stream) {
  if (stream.size() < 1 + kCheckBytes)
    return std::nullopt;
  Parts parts;
  parts.dictionary = std::to_integer<Byte>(stream.front());
  parts.chunks = stream.subspan(1, stream.size() - 1 - kCheckBytes);
  for (std::size_t i = kCheckBytes; i-- > 0;)
    parts.check =
        parts.check << 8 | std::to_integer<std::uint32_t>(stream[stream.size() - kCheckBytes + i]);
  return parts;
}

std::uint16_t bigEndian16(std::span<const std::byte> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(bytes[at]) << 8 |
                                    std::to_integer<unsigned>(bytes[at + 1]));
}

// What the chunks unpack to, from their headers alone, without decoding:
// the carried length is checked against it before the memory for the bytes
// is taken. Empty when the headers do not lead to an end marker that closes the
// chunks exactly. Each header: a control byte (0 ends the stream; 1 and 2
// head a stored chunk of a 16-bit size - 1; from 0x80 an LZMA chunk whose
// unpacked size - 1 has 21 bits, then its packed size - 1 in 16 bits and,
// from 0xC0, a byte of new properties).
std::optional<std::uint64_t> unpackedSize(std::span<const std::byte> chunks) {
  std::uint64_t total = 0;
  std::size_t at = 0;
  while (at < chunks.size()) {
    unsigned control = std::to_integer<unsigned>(chunks[at]);
    std::size_t header = control >= 0xC0 ? 6 : control >= 0x80 ? 5 : 3;
    if (control == 0)
      return at + 1 == chunks.size() ? std::optional(total) : std::nullopt;
    if ((control > 2 && control < 0x80) || chunks.size() - at < header)
      return std::nullopt;
    std::uint64_t unpacked = bigEndian16(chunks, at + 1) + 1u;
    std::size_t packed = unpacked;
    if (control >= 0x80) {
      unpacked += static_cast<std::uint64_t>(control & 0x1F) << 16;
      packed = bigEndian16(chunks, at + 3) + 1u;
    }
    total += unpacked;
    at += header;
    if (chunks.size() - at < packed)
      return std::nullopt;
    at += packed;
  }
  return std::nullopt;
}

void* allocate(ISzAllocPtr, size_t size) {
  return std::malloc(size);
}
void release(ISzAllocPtr, void* address) {
  std::free(address);
}
constexpr ISzAlloc kHeap{allocate, release};

// Decodes the chunks into `bytes`, which has the unpacked size: the decoder
// writes straight into it and keeps no dictionary of its own.
SRes decodeChunks(const Parts& parts, std::vector<std::byte>& bytes) {
  SizeT produced = bytes.size();
  SizeT consumed = parts.chunks.size();
  ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
  SRes result = Lzma2Decode(reinterpret_cast<Byte*>(bytes.data()), &produced,
                            reinterpret_cast<const Byte*>(parts.chunks.data()), &consumed,
                            parts.dictionary, LZMA_FINISH_END, &status, &kHeap);
  if (result == SZ_OK && (status != LZMA_STATUS_FINISHED_WITH_MARK || produced != bytes.size() ||
                          consumed != parts.chunks.size())) {
    return SZ_ERROR_DATA;
  }
  return result;
}

std::uint32_t crcOf(std::span<const std::byte> bytes) {
  // The library's tables are filled once, by whichever thread asks first.
  static const bool tablesMade = (CrcGenerateTable(), true);
  (void)tablesMade;
  return CrcCalc(bytes.data(), bytes.size());
}

// The build turned relative call and jump targets into absolute ones, which
// repeat and pack better; here they are turned back, counted from the start.
void restoreBranches(std::vector<std::byte>& bytes) {
  UInt32 state = Z7_BRANCH_CONV_ST_X86_STATE_INIT_VAL;
  z7_BranchConvSt_X86_Dec(reinterpret_cast<Byte*>(bytes.data()), bytes.size(), 0, &state);
}

Status damaged() {
  return Status::failure(std::string(kSetupDamaged.text));
}

Status decodeInto(const PackedBytes& packed, std::vector<std::byte>& bytes) {
  std::optional<Parts> parts = partsOf(packed.stream);
  if (!parts || unpackedSize(parts->chunks) != packed.length)
    return damaged();
  try {
    bytes.resize(static_cast<std::size_t>(packed.length));
  } catch (const std::bad_alloc&) {
    return missingMemory();
  }
  SRes decoded = decodeChunks(*parts, bytes);
  if (decoded == SZ_ERROR_MEM)
    return missingMemory();
  if (decoded != SZ_OK)
    return damaged();
  restoreBranches(bytes);
  if (crcOf(bytes) != parts->check)
    return damaged();
  return Status::success();
}

}  // namespace

Result<std::vector<std::byte>> decodePacked(const PackedBytes& packed) {
  std::vector<std::byte> bytes;
  if (Status decoded = decodeInto(packed, bytes); !decoded.ok())
    return decoded;
  return bytes;
}

Status missingMemory() {
  return Status::failure(systemMessage(ERROR_NOT_ENOUGH_MEMORY), CodeKind::WindowsError,
                         ERROR_NOT_ENOUGH_MEMORY);
}

bool isDamage(const Status& failure) {
  return !failure.ok() && failure.message() == kSetupDamaged.text;
}

}  // namespace vx
