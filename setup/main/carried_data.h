#pragma once
// What the setup program carries inside itself, read from its own resources.
// Start-up hands both down: the image to the installation, the page to the
// window.
#include <cstddef>
#include <span>
#include <string>

#include "common/packed_bytes.h"
#include "common/result.h"

namespace vx {

// The application image as carried; an empty stream when the resource is
// missing, which unpacks to no image at all.
PackedBytes carriedApplicationImage();

// The setup page: one self-contained UTF-8 HTML document. It is carried
// packed as the application image is, and unpacked at once: it is small, and the window
// needs all of it. A damaged page fails with the damaged-setup text.
Result<std::string> carriedSetupPage();

// The page from its packed form, as above.
Result<std::string> setupPageFrom(std::span<const std::byte> packed);

}  // namespace vx
