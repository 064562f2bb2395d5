#include <system_error>

#include "engine/image_unpacking.h"

namespace vx {

ImageUnpacking::~ImageUnpacking() {
  std::lock_guard lock(mutex_);
  if (thread_.joinable())
    thread_.join();
}

void ImageUnpacking::start() {
  std::lock_guard lock(mutex_);
  if (started_)
    return;
  try {
    thread_ = std::thread([this] { unpack(); });
    started_ = true;
  } catch (const std::system_error&) {
    // Left to result(), on the installation's own thread.
  }
}

Status ImageUnpacking::result() {
  std::lock_guard lock(mutex_);
  if (!started_) {
    started_ = true;
    unpack();
  } else if (thread_.joinable()) {
    thread_.join();
  }
  // Memory that was missing may be there for the next installation; a
  // damaged image stays damaged.
  if (!status_.ok() && !isDamage(status_))
    started_ = false;
  return status_;
}

void ImageUnpacking::unpack() {
  // Nothing may leave a thread: decodePacked reports missing memory as a
  // failure, and anything else unexpected ends as missing memory too.
  try {
    Result<std::vector<std::byte>> decoded = decode_(image_);
    status_ = decoded.status();
    if (decoded.ok())
      bytes_ = std::move(decoded).value();
  } catch (...) {
    status_ = missingMemory();
  }
}

}  // namespace vx
