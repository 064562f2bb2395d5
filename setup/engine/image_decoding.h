#pragma once
// Unpacking the carried application image into memory.
#include <cstddef>
#include <vector>

#include "common/carried_image.h"
#include "common/status.h"

namespace vx {

// Decodes `image` into `bytes`. Succeeds only when the stream is whole, ends
// with its end marker, unpacks to exactly the carried length, is followed by
// its check and nothing else, and the check matches; otherwise fails with the
// German text that the setup file is damaged, or with the system's text for
// missing memory. A carried length that the stream cannot hold is damage
// found before anything is allocated for it. On failure `bytes` is empty.
Status decodeImage(const CarriedImage& image, std::vector<std::byte>& bytes);

// Whether a failure of decodeImage is damage, which every later try finds
// again; missing memory may be there the next time.
bool isDamage(const Status& failure);

}  // namespace vx
