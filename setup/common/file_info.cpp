#include "common/file_info.h"

#include <windows.h>

#include "common/text.h"

namespace vx {

namespace {

std::optional<WIN32_FILE_ATTRIBUTE_DATA> attributesOf(std::string_view path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(toWide(path).c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  return data;
}

bool isFolder(const WIN32_FILE_ATTRIBUTE_DATA& data) {
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

bool pathExists(std::string_view path) {
  return attributesOf(path).has_value();
}

bool isFolder(std::string_view path) {
  auto data = attributesOf(path);
  return data && isFolder(*data);
}

bool isFile(std::string_view path) {
  auto data = attributesOf(path);
  return data && !isFolder(*data);
}

std::optional<std::uint64_t> fileSize(std::string_view path) {
  auto data = attributesOf(path);
  if (!data || isFolder(*data))
    return std::nullopt;
  return (static_cast<std::uint64_t>(data->nFileSizeHigh) << 32) | data->nFileSizeLow;
}

}  // namespace vx
