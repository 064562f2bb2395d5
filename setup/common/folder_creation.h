#pragma once
// Making a folder and the folders above it that are missing.
#include <string>

#include "common/status.h"

namespace vx {

// Creates the folder with every missing parent; an existing folder is fine.
Status createFolder(const std::string& folder);

}  // namespace vx
