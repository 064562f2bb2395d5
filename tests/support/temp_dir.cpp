#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "common/text.h"
#include "support/temp_dir.h"

namespace vx::test {

namespace fs = std::filesystem;

namespace {
fs::path wide(const std::string& p) {
  return fs::path(toWide(p));
}
}  // namespace

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  wchar_t base[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, base);
  std::wstring name =
      L"vx-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
  fs::path dir = fs::path(base) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  path_ = toUtf8(dir.wstring());
}

TempDir::~TempDir() {
  removeTree(path_);
}

std::string TempDir::operator/(std::string_view name) const {
  return path_ + "\\" + std::string(name);
}

void writeFile(const std::string& path, std::string_view content) {
  std::ofstream out(wide(path), std::ios::binary | std::ios::trunc);
  if (!out)
    throw std::runtime_error("cannot write " + path);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string readFile(const std::string& path) {
  std::ifstream in(wide(path), std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool exists(const std::string& path) {
  return GetFileAttributesW(toWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool isDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesW(toWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

long long fileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(toWide(path).c_str(), GetFileExInfoStandard, &data))
    return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void makeDirectory(const std::string& path) {
  fs::create_directories(wide(path));
}

void removeTree(const std::string& path) {
  std::error_code ec;
  fs::remove_all(wide(path), ec);
}

std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(wide(folder), ec)) {
    names.push_back(toUtf8(entry.path().filename().wstring()));
  }
  return names;
}

std::vector<std::string> entriesStartingWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  for (std::string& name : entriesOf(folder)) {
    if (name.starts_with(prefix))
      names.push_back(std::move(name));
  }
  return names;
}

}  // namespace vx::test
