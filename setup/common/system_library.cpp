#include "common/system_library.h"

namespace vx {

HMODULE systemLibrary(const wchar_t* name) {
  // Deliberately never freed: the functions handed out stay valid for the
  // whole process, and a repeated load only bumps the module's count.
  return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace vx
