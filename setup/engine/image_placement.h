#pragma once
// Putting the application's executable in place: the folder, the new image
// beside the old one, and the move that replaces it.
#include <cstddef>
#include <span>
#include <string>

#include "common/status.h"

namespace vx {

// Creates the folder with every missing parent; an existing folder is fine.
Status createFolder(const std::string& folder);

// Writes the whole image to `path`, creating or truncating the file.
Status writeImage(const std::string& path, std::span<const std::byte> image);

// Moves `fresh` onto `target` in up to ten attempts, 400 ms apart. After a
// failed attempt the old file is deleted if it can be and, from the third
// attempt on, retired under a new name if it cannot, which frees the name
// while a running copy keeps its file. Neither happens when `fresh` itself
// is gone or held by another process; a copy retired for a move that then
// fails is put back. False when every attempt failed.
bool moveIntoPlace(const std::string& fresh, const std::string& target);

}  // namespace vx
