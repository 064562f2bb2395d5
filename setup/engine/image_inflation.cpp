#include <algorithm>
#include <climits>
#include <vector>
#include <zlib.h>

#include "common/user_texts.h"
#include "engine/image_inflation.h"

namespace vx {

namespace {

constexpr std::size_t kPieceBytes = 256 * 1024;
// zlib counts its input in 32 bits; a longer stream is handed over in parts.
constexpr std::size_t kLargestInput = UINT_MAX;

// zlib's inflating state, ended on every way out. zlib keeps the stream's
// address, so it stays where it was made.
class Inflater {
 public:
  Inflater() { started_ = inflateInit(&stream_) == Z_OK; }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  ~Inflater() {
    if (started_)
      inflateEnd(&stream_);
  }
  bool started() const { return started_; }
  z_stream& stream() { return stream_; }

 private:
  z_stream stream_{};
  bool started_ = false;
};

Status damaged() {
  return Status::failure(std::string(kSetupDamaged.text));
}

Status outOfMemory() {
  return Status::failure(systemMessage(ERROR_NOT_ENOUGH_MEMORY));
}

}  // namespace

Status inflateImage(const CarriedImage& image, const ImageSink& sink) {
  Inflater inflater;
  if (!inflater.started())
    return outOfMemory();
  z_stream& z = inflater.stream();
  std::span<const std::byte> input = image.stream;
  std::vector<std::byte> piece(kPieceBytes);
  std::uint64_t produced = 0;
  for (int result = Z_OK; result != Z_STREAM_END;) {
    if (z.avail_in == 0 && !input.empty()) {
      std::size_t part = std::min(input.size(), kLargestInput);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(input.data()));
      z.avail_in = static_cast<uInt>(part);
      input = input.subspan(part);
    }
    z.next_out = reinterpret_cast<Bytef*>(piece.data());
    z.avail_out = static_cast<uInt>(piece.size());
    // Anything but progress is damage: bad data, a failed check at the end,
    // or the input running out before the stream's end (no progress left).
    result = inflate(&z, Z_NO_FLUSH);
    if (result == Z_MEM_ERROR)
      return outOfMemory();
    if (result != Z_OK && result != Z_STREAM_END)
      return damaged();
    std::size_t got = piece.size() - z.avail_out;
    produced += got;
    // A stream longer than the carried length is stopped at once rather than
    // written out in full.
    if (produced > image.length)
      return damaged();
    if (got > 0) {
      if (Status taken = sink({piece.data(), got}); !taken.ok())
        return taken;
    }
  }
  if (produced != image.length || z.avail_in != 0 || !input.empty())
    return damaged();
  return Status::success();
}

}  // namespace vx
