#include "common/registry_writer.h"
#include "common/text.h"

namespace vx {

namespace {

std::string keyName(HKEY root, std::string_view path) {
  std::string_view rootName = root == HKEY_LOCAL_MACHINE  ? "HKEY_LOCAL_MACHINE"
                              : root == HKEY_CURRENT_USER ? "HKEY_CURRENT_USER"
                                                          : "a registry root";
  return std::string(rootName) + "\\" + std::string(path);
}

// The registry answers its code instead of leaving it as the last error.
Status answered(LSTATUS code, std::string_view what) {
  if (code == ERROR_SUCCESS)
    return Status::success();
  return windowsFailure(what, static_cast<DWORD>(code));
}

}  // namespace

Result<RegistryWriter> RegistryWriter::open(HKEY root, std::string_view path, REGSAM access) {
  RegKey key;
  std::string name = keyName(root, path);
  if (Status opened =
          answered(RegOpenKeyExW(root, toWide(path).c_str(), 0, access, key.put()), name);
      !opened.ok())
    return opened;
  return RegistryWriter(std::move(key), std::move(name));
}

Result<RegistryWriter> RegistryWriter::create(HKEY root, std::string_view path, REGSAM access) {
  RegKey key;
  std::string name = keyName(root, path);
  if (Status made =
          answered(RegCreateKeyExW(root, toWide(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   access, nullptr, key.put(), nullptr),
                   name);
      !made.ok())
    return made;
  return RegistryWriter(std::move(key), std::move(name));
}

Status RegistryWriter::write(std::string_view name, DWORD type, const void* data,
                             std::size_t size) {
  LSTATUS written = RegSetValueExW(key_.get(), toWide(name).c_str(), 0, type,
                                   static_cast<const BYTE*>(data), static_cast<DWORD>(size));
  return answered(written, "writing " + std::string(name) + " in " + name_);
}

Status RegistryWriter::writeText(std::string_view name, std::string_view text) {
  std::wstring data = toWide(text);
  return write(name, REG_SZ, data.c_str(), (data.size() + 1) * sizeof(wchar_t));
}

Status RegistryWriter::writeNumber(std::string_view name, DWORD number) {
  return write(name, REG_DWORD, &number, sizeof number);
}

Status RegistryWriter::writeBytes(std::string_view name, std::span<const std::uint8_t> bytes) {
  return write(name, REG_BINARY, bytes.data(), bytes.size());
}

Status RegistryWriter::deleteValue(std::string_view name) {
  return answered(RegDeleteValueW(key_.get(), toWide(name).c_str()),
                  "deleting " + std::string(name) + " in " + name_);
}

Status deleteRegistryKey(HKEY root, std::string_view path) {
  return answered(RegDeleteKeyW(root, toWide(path).c_str()), "deleting " + keyName(root, path));
}

}  // namespace vx
