#pragma once
// Writing the registry: a key held for writing that names itself and the
// value in every failure it reports. Whether a failure matters is the
// caller's to say: every write answers a Status, and a caller that goes on
// regardless says so where it calls, with bestEffort().
#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/handles.h"
#include "common/result.h"
#include "common/status.h"

namespace vx {

class RegistryWriter {
 public:
  // The key `path` under `root`, opened with `access`. A failure names the
  // key: "HKEY_CURRENT_USER\<path>: <system text>".
  static Result<RegistryWriter> open(HKEY root, std::string_view path, REGSAM access);
  // The same, the key and its missing parents created first (non-volatile).
  static Result<RegistryWriter> create(HKEY root, std::string_view path, REGSAM access);

  // A REG_SZ value: the text as NUL-terminated UTF-16.
  Status writeText(std::string_view name, std::string_view text);
  // A REG_DWORD value: four bytes, least significant first.
  Status writeNumber(std::string_view name, DWORD number);
  // A REG_BINARY value.
  Status writeBytes(std::string_view name, std::span<const std::uint8_t> bytes);
  // Deletes the value; one that is not there fails with ERROR_FILE_NOT_FOUND.
  Status deleteValue(std::string_view name);

  // For reads through the same key, which the key's access must allow.
  HKEY key() const { return key_.get(); }
  // "HKEY_CURRENT_USER\<path>"
  const std::string& name() const { return name_; }

 private:
  RegistryWriter(RegKey key, std::string name) : key_(std::move(key)), name_(std::move(name)) {}
  Status write(std::string_view name, DWORD type, const void* data, std::size_t size);

  RegKey key_;
  std::string name_;
};

// Deletes the key `path` under `root`, which must have no subkeys; a failure
// names the key, a key that is not there fails with ERROR_FILE_NOT_FOUND.
Status deleteRegistryKey(HKEY root, std::string_view path);

}  // namespace vx
