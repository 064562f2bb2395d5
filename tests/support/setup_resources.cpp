#include <algorithm>
#include <doctest/doctest.h>

#include "common/text.h"
#include "support/build_paths.h"
#include "support/setup_resources.h"

namespace vx::test {

namespace {

BOOL CALLBACK collectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) {
  reinterpret_cast<std::vector<int>*>(list)->push_back(IS_INTRESOURCE(name) ? LOWORD(name) : 0);
  return TRUE;
}

BOOL CALLBACK collectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) {
  reinterpret_cast<std::vector<int>*>(list)->push_back(language);
  return TRUE;
}

}  // namespace

std::wstring setupPath() {
  return toWide(buildPath("VANTORIX-Setup.exe"));
}

SetupImage::SetupImage()
    : module_(LoadLibraryExW(setupPath().c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
  REQUIRE_MESSAGE(module_, "cannot map VANTORIX-Setup.exe, error ", GetLastError());
}

std::vector<int> resourceIds(HMODULE module, const wchar_t* type) {
  std::vector<int> ids;
  EnumResourceNamesW(module, type, collectName, reinterpret_cast<LONG_PTR>(&ids));
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<int> languages(HMODULE module, const wchar_t* type, int id) {
  std::vector<int> found;
  EnumResourceLanguagesW(module, type, MAKEINTRESOURCEW(id), collectLanguage,
                         reinterpret_cast<LONG_PTR>(&found));
  return found;
}

std::string_view resourceData(HMODULE module, const wchar_t* type, int id) {
  HRSRC found = FindResourceExW(module, type, MAKEINTRESOURCEW(id), kUsEnglish);
  if (!found)
    return {};
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data)
    return {};
  return {static_cast<const char*>(data), SizeofResource(module, found)};
}

}  // namespace vx::test
