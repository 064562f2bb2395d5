#pragma once
// The carried application image, unpacked into memory on a thread of its own
// while an installation's first stages run, so that the copying stage finds
// it ready. Made by whoever starts installations (start-up, or a test) and
// handed to them in their context.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "common/packed_bytes.h"
#include "common/status.h"
#include "engine/packed_decoding.h"

namespace vx {

class ImageUnpacking {
 public:
  // How the image is unpacked: decodePacked in the program; a test may make
  // it fail.
  using Decode = std::function<Result<std::vector<std::byte>>(const PackedBytes& image)>;

  // Views `image`'s bytes: they outlive this object.
  explicit ImageUnpacking(PackedBytes image, Decode decode = decodePacked)
      : image_(image), decode_(std::move(decode)) {}
  ImageUnpacking(const ImageUnpacking&) = delete;
  ImageUnpacking& operator=(const ImageUnpacking&) = delete;
  // Waits for the thread, which writes into this object.
  ~ImageUnpacking();

  // Starts unpacking on a thread of its own; once started, later calls do
  // nothing, unless the unpacking has failed otherwise than by damage (for
  // lack of memory): that one is tried again. If no thread can be started,
  // result() unpacks instead.
  void start();
  // Waits for the unpacking to end, unpacking here if it never started, and
  // gives its outcome (decodePacked's). A success and damage are kept for
  // every later call; after any other failure the next start() or result()
  // unpacks again, so that a retry of the installation may succeed.
  Status result();
  // The image's bytes; empty unless result() succeeded.
  std::span<const std::byte> bytes() const { return bytes_; }
  // The length the image is carried with.
  std::uint64_t length() const { return image_.length; }

 private:
  void unpack();

  const PackedBytes image_;
  const Decode decode_;
  std::mutex mutex_;  // guards started_ and thread_
  bool started_ = false;
  // Written by the unpacking alone, and read only once it has ended.
  Status status_ = Status::success();
  std::vector<std::byte> bytes_;
  std::thread thread_;
};

}  // namespace vx
