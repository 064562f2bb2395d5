#include "common/program_search.h"

#include <windows.h>

#include "common/text.h"

namespace vx {

namespace {

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

bool isDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string_view unquoted(std::string_view entry) {
  if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"')
    return entry.substr(1, entry.size() - 2);
  return entry;
}

bool isFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(toWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool isAbsolutePath(std::string_view path) {
  if (path.size() >= 3 && isDriveLetter(path[0]) && path[1] == ':' && isSeparator(path[2]))
    return true;
  return path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2]);
}

std::string findOnPath(std::string_view fileName, std::string_view pathList) {
  while (!pathList.empty()) {
    size_t end = pathList.find(';');
    std::string_view entry = unquoted(pathList.substr(0, end));
    pathList.remove_prefix(end == std::string_view::npos ? pathList.size() : end + 1);
    if (!isAbsolutePath(entry))
      continue;
    std::string candidate(entry);
    if (!isSeparator(candidate.back()))
      candidate += '\\';
    candidate += fileName;
    if (isFile(candidate))
      return candidate;
  }
  return {};
}

}  // namespace vx
