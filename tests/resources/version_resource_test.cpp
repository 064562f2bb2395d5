// The version resource of the built setup program, read from the real
// executable the way Explorer's Details tab and Task Manager read it: with
// the system's version functions.
#include <windows.h>

#include <doctest/doctest.h>
#include <string>
#include <string_view>
#include <vector>

#include "common/product.h"
#include "common/resource_ids.h"
#include "common/text.h"
#include "support/fixtures/setup_resources.h"

using namespace vx::test;

namespace {

// The program's whole version information, as GetFileVersionInfoW gives it.
std::vector<char> versionInfo() {
  std::wstring path = setupPath();
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  REQUIRE_MESSAGE(size > 0, "no version information, error ", GetLastError());
  std::vector<char> info(size);
  REQUIRE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
  return info;
}

// One value of the information; empty when there is none.
std::string_view valueAt(const std::vector<char>& info, const wchar_t* path) {
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), path, &value, &length) || !value)
    return {};
  return {static_cast<const char*>(value), length};
}

// A text of the US English block, or "(missing)".
std::string text(const std::vector<char>& info, const char* name) {
  std::wstring path = L"\\StringFileInfo\\040904B0\\" + vx::toWide(name);
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || !value)
    return "(missing)";
  return vx::toUtf8(static_cast<const wchar_t*>(value));
}

// "2.2.0" as the four 16-bit parts of a binary version, missing parts 0.
std::vector<unsigned> versionParts(std::string_view version) {
  std::vector<unsigned> parts(1, 0);
  for (char c : version) {
    if (c == '.')
      parts.push_back(0);
    else
      parts.back() = parts.back() * 10 + static_cast<unsigned>(c - '0');
  }
  parts.resize(4, 0);
  return parts;
}

std::vector<unsigned> partsOf(DWORD high, DWORD low) {
  return {HIWORD(high), LOWORD(high), HIWORD(low), LOWORD(low)};
}

}  // namespace

TEST_CASE("the version resource is resource 1 in US English, the only one") {
  SetupImage image;
  CHECK(resourceIds(image.get(), RT_VERSION) == std::vector<int>{VX_VERSION_ID});
  CHECK(languages(image.get(), RT_VERSION, VX_VERSION_ID) == std::vector<int>{kUsEnglish});
}

TEST_CASE("the version resource names the product, its maker, the file and the version") {
  struct Expected {
    const char* name;
    std::string value;
  };
  const Expected expected[] = {
      {"ProductName", std::string(vx::kProductName)},
      {"CompanyName", std::string(vx::kPublisher)},
      {"FileDescription", "VANTORIX Setup"},
      {"FileVersion", std::string(vx::kVersion)},
      {"ProductVersion", std::string(vx::kVersion)},
      {"OriginalFilename", "VANTORIX-Setup.exe"},
      {"InternalName", "VANTORIX-Setup"},
  };
  std::vector<char> info = versionInfo();
  for (const Expected& row : expected) {
    CAPTURE(row.name);
    CHECK(text(info, row.name) == row.value);
  }

  // One block of texts, US English in UTF-16, which is what the system looks up.
  std::string_view translations = valueAt(info, L"\\VarFileInfo\\Translation");
  REQUIRE(translations.size() == 4);
  CHECK(readAt<WORD>(translations, 0) == kUsEnglish);
  CHECK(readAt<WORD>(translations, 2) == 1200);
}

TEST_CASE("the version resource's binary part says the version, an application, no build date") {
  std::vector<char> info = versionInfo();
  std::string_view root = valueAt(info, L"\\");
  REQUIRE(root.size() == sizeof(VS_FIXEDFILEINFO));
  const auto fixed = readAt<VS_FIXEDFILEINFO>(root, 0);
  CHECK(fixed.dwSignature == VS_FFI_SIGNATURE);
  std::vector<unsigned> version = versionParts(vx::kVersion);
  CHECK(partsOf(fixed.dwFileVersionMS, fixed.dwFileVersionLS) == version);
  CHECK(partsOf(fixed.dwProductVersionMS, fixed.dwProductVersionLS) == version);
  CHECK(fixed.dwFileOS == VOS_NT_WINDOWS32);
  CHECK(fixed.dwFileType == VFT_APP);
  // Neither a debug nor a pre-release, patched or private build.
  CHECK(fixed.dwFileFlags == 0);
  // A date would make two builds of the same sources differ.
  CHECK(fixed.dwFileDateMS == 0);
  CHECK(fixed.dwFileDateLS == 0);
}
