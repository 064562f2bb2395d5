#pragma once
// Unpacking the carried application image into memory.
#include <cstddef>
#include <vector>

#include "common/carried_image.h"
#include "common/result.h"
#include "common/status.h"

namespace vx {

// The image's bytes, decoded from `image`. Succeeds only when the stream is
// whole, ends with its end marker, unpacks to exactly the carried length, is
// followed by its check and nothing else, and the check matches; otherwise
// fails with the German text that the setup file is damaged, or as
// missingMemory(). A carried length that the stream cannot hold is damage
// found before anything is allocated for it.
Result<std::vector<std::byte>> decodeImage(const CarriedImage& image);

// The failure of an unpacking that found no memory: the system's text, with
// ERROR_NOT_ENOUGH_MEMORY as its code.
Status missingMemory();

// Whether a failure of decodeImage is damage, which every later try finds
// again; missing memory may be there the next time.
bool isDamage(const Status& failure);

}  // namespace vx
