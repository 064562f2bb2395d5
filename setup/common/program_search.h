#pragma once
// Finding a program along PATH, and only there.
#include <string>
#include <string_view>

namespace vx {

// The full path of the first file named `fileName` in the folders of
// `pathList` (entries separated by ";"), or empty text. Entries may be
// enclosed in quotation marks; empty and relative entries are skipped, so the
// current folder is never searched: the setup program is typically started
// from a Downloads folder, where anyone may have left a program of that name.
std::string findOnPath(std::string_view fileName, std::string_view pathList);

}  // namespace vx
