#pragma once
// Windows functions outside the loader's KnownDLLs are looked up at run time,
// from the system folder only, so a DLL of the same name beside the setup
// program (a Downloads folder) can never be loaded in their place.
#include <windows.h>

namespace vx {

// The module from the system folder; loaded once and kept for the process.
// Null when it cannot be loaded.
HMODULE systemLibrary(const wchar_t* name);

// The named function of a system DLL, or null.
template <class Function>
Function systemFunction(const wchar_t* library, const char* name) {
  HMODULE module = systemLibrary(library);
  if (!module)
    return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace vx
