#include <windows.h>

#include "common/file_info.h"
#include "common/handles.h"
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

// What the entry a path leads to says about itself. GetFileAttributesExW
// describes a link itself; opening one reaches its target. Reading
// attributes only collides with no sharing mode, and the backup flag lets
// folders open too.
std::optional<BY_HANDLE_FILE_INFORMATION> resolvedInformation(std::string_view path) {
  FileHandle entry(CreateFileW(toWide(path).c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION information;
  if (!entry || !GetFileInformationByHandle(entry.get(), &information))
    return std::nullopt;
  return information;
}

}  // namespace

bool pathExists(std::string_view path) {
  return attributesOf(path).has_value();
}

bool pathResolves(std::string_view path) {
  return resolvedInformation(path).has_value();
}

std::optional<EntryIdentity> identityOf(std::string_view path) {
  auto information = resolvedInformation(path);
  if (!information)
    return std::nullopt;
  return EntryIdentity{
      information->dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information->nFileIndexHigh) << 32) | information->nFileIndexLow};
}

bool leadsElsewhere(std::string_view path) {
  // The search describes the entry itself, its reparse tag included, where
  // the attributes alone would not tell a junction from a cloud file.
  WIN32_FIND_DATAW data;
  FindHandle found(FindFirstFileW(toWide(path).c_str(), &data));
  if (!found || !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return false;
  // A system that names no tag (Wine's symbolic links) is taken at its word
  // that the entry is a reparse point.
  return data.dwReserved0 == 0 || IsReparseTagNameSurrogate(data.dwReserved0);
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
