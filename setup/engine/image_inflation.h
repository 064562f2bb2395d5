#pragma once
// Unpacking the carried application image, a piece at a time, so that no
// second copy of the whole image is ever held in memory.
#include <cstddef>
#include <functional>
#include <span>

#include "common/carried_image.h"
#include "common/status.h"

namespace vx {

// Takes each inflated piece in order; a failure stops the unpacking.
using ImageSink = std::function<Status(std::span<const std::byte>)>;

// Inflates `image` into `sink`. Succeeds only when the stream inflates to its
// end with its check intact, gives exactly the carried length and is followed
// by nothing; otherwise fails with the German text that the setup file is
// damaged, as soon as that shows, or with the sink's own failure. What the
// sink has taken by then is not what the image holds.
Status inflateImage(const CarriedImage& image, const ImageSink& sink);

}  // namespace vx
