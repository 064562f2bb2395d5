// The process's entry point, ahead of the C runtime's own.
#include <windows.h>

// The C runtime's GUI entry; with -municode it goes on to wWinMain.
extern "C" int WinMainCRTStartup();

// Before anything else runs (the C runtime's start-up, static constructors),
// every later DLL load is confined to the system folder: a DLL planted beside
// the setup program in a Downloads folder must never be picked up.
extern "C" int setupEntry() {
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  return WinMainCRTStartup();
}
