#include <windows.h>

#include <vector>

#include "common/resource_ids.h"
#include "engine/packed_decoding.h"
#include "main/carried_data.h"

namespace vx {

namespace {

// Resource data stays mapped with the executable image for the whole
// process, so a view into it needs no owner.
std::span<const std::byte> resourceBytes(int id) {
  HRSRC found = FindResourceExW(nullptr, RT_RCDATA, MAKEINTRESOURCEW(id),
                                MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  if (!found)
    return {};
  HGLOBAL loaded = LoadResource(nullptr, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data)
    return {};
  return {static_cast<const std::byte*>(data), SizeofResource(nullptr, found)};
}

}  // namespace

PackedBytes carriedApplicationImage() {
  return packedBytesFrom(resourceBytes(VX_IMAGE_RESOURCE_ID));
}

Result<std::string> carriedSetupPage() {
  return setupPageFrom(resourceBytes(VX_PAGE_RESOURCE_ID));
}

Result<std::string> setupPageFrom(std::span<const std::byte> packed) {
  Result<std::vector<std::byte>> bytes = decodePacked(packedBytesFrom(packed));
  if (!bytes.ok())
    return bytes.failure();
  return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

}  // namespace vx
