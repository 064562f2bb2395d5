#pragma once
// A shell folder of the current user, found the system's way and independently
// of the program's own lookup. Header only: the end-to-end probe, which links
// none of the test support, uses it as well.
#include <windows.h>

#include <shlobj.h>
#include <string>

#include "common/handles.h"

namespace vx::test {

// Empty when the folder does not resolve.
inline std::wstring knownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  HRESULT result = SHGetKnownFolderPath(id, 0, nullptr, &path);
  CoTaskMem owner(path);
  return SUCCEEDED(result) && path ? std::wstring(path) : std::wstring();
}

}  // namespace vx::test
