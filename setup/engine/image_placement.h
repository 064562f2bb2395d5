#pragma once
// Putting the application's executable in place: the new image beside the
// previous one (image_move.h moves it onto the previous one's name).
#include <windows.h>

#include <functional>
#include <string>

#include "common/status.h"
#include "engine/image_unpacking.h"

namespace vx {

// Flushes what was written to an open file to the disk (FlushFileBuffers in
// the program); false with the system's error set when that fails.
using FlushFile = std::function<bool(HANDLE file)>;

// Writes the image's bytes to `path`, creating or truncating the file, once
// it has been unpacked (waiting for that), and flushes them to the disk
// before the file is closed: it is moved over the executable next, and a
// power cut after that must not leave zeros where the program was. An image
// that does not unpack fails with its unpacking's message before the file
// is made; on a failed write or flush the file is removed again: nothing
// half-written or damaged is left for the move to take.
Status writeImage(const std::string& path, ImageUnpacking& image,
                  const FlushFile& flush = FlushFileBuffers);

}  // namespace vx
