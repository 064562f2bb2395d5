#pragma once
// Unpacking carried bytes (the application image, the setup page) into
// memory.
#include <cstddef>
#include <vector>

#include "common/packed_bytes.h"
#include "common/status.h"

namespace vx {

// Decodes `packed` into `bytes`. Succeeds only when the stream is whole, ends
// with its end marker, unpacks to exactly the carried length, is followed by
// its check and nothing else, and the check matches; otherwise fails with the
// German text that the setup file is damaged, or with the system's text for
// missing memory. A carried length that the stream cannot hold is damage
// found before anything is allocated for it. On failure `bytes` is empty.
Status decodePacked(const PackedBytes& packed, std::vector<std::byte>& bytes);

// Whether a failure of decodePacked is damage, which every later try finds
// again; missing memory may be there the next time.
bool isDamage(const Status& failure);

}  // namespace vx
