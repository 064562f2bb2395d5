#pragma once
// Unpacking carried bytes (the application image, the setup page) into
// memory.
#include <cstddef>
#include <vector>

#include "common/packed_bytes.h"
#include "common/result.h"
#include "common/status.h"

namespace vx {

// The bytes decoded from `packed`. Succeeds only when the stream is whole,
// ends with its end marker, unpacks to exactly the carried length, is
// followed by its check and nothing else, and the check matches; otherwise
// fails with the German text that the setup file is damaged, or as
// missingMemory(). A carried length that the stream cannot hold is damage
// found before anything is allocated for it.
Result<std::vector<std::byte>> decodePacked(const PackedBytes& packed);

// The failure of an unpacking that found no memory: the system's text, with
// ERROR_NOT_ENOUGH_MEMORY as its code.
Status missingMemory();

// Whether a failure of decodePacked is damage, which every later try finds
// again; missing memory may be there the next time.
bool isDamage(const Status& failure);

}  // namespace vx
