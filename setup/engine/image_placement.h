#pragma once
// Putting the application's executable in place: the folder, the new image
// beside the old one, and the move that replaces it.
#include <string>

#include "common/carried_image.h"
#include "common/status.h"

namespace vx {

// Creates the folder with every missing parent; an existing folder is fine.
Status createFolder(const std::string& folder);

// Writes the image's bytes to `path`, creating or truncating the file, as
// they are inflated. On any failure, a write's or the carried image's own
// (inflateImage), the file is removed again: nothing half-written or damaged
// is left for the move to take.
Status writeImage(const std::string& path, const CarriedImage& image);

// Moves `fresh` onto `target` in up to ten attempts, 400 ms apart. After a
// failed attempt the old file is deleted if it can be and, from the third
// attempt on, retired under a new name if it cannot, which frees the name
// while a running copy keeps its file. Neither happens when `fresh` itself
// is gone or held by another process; a copy retired for a move that then
// fails is put back. False when every attempt failed.
bool moveIntoPlace(const std::string& fresh, const std::string& target);

}  // namespace vx
