#include <windows.h>

#include "common/file_info.h"
#include "common/path.h"
#include "common/program_search.h"
#include "common/text.h"

namespace vx {

namespace {

std::string_view unquoted(std::string_view entry) {
  if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"')
    return entry.substr(1, entry.size() - 2);
  return entry;
}

}  // namespace

std::string findOnPath(std::string_view fileName, std::string_view pathList) {
  while (!pathList.empty()) {
    size_t end = pathList.find(';');
    std::string_view entry = unquoted(pathList.substr(0, end));
    pathList.remove_prefix(end == std::string_view::npos ? pathList.size() : end + 1);
    if (!isAbsolutePath(entry))
      continue;
    std::string candidate = joinPath({entry, fileName});
    if (isFile(candidate))
      return candidate;
  }
  return {};
}

}  // namespace vx
