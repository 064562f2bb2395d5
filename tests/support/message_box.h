#pragma once
// Finding the message box a program shows and answering it, as a user would.
#include <windows.h>

#include <string>

#include "support/child_process.h"

namespace vx::test {

struct FoundBox {
  HWND window = nullptr;
  std::string caption;
  std::string text;  // its static texts, line breaks as the box holds them (CR LF)
};

// The visible dialog-class window of that process, or nothing.
FoundBox findMessageBox(DWORD processId);

// Looks for the program's box until it shows, the program ends or `ms` pass.
FoundBox waitForMessageBox(const RunningProgram& program, DWORD ms = 30000);

// The text without the CRs that boxes put before line breaks.
std::string withoutCarriageReturns(const std::string& text);

}  // namespace vx::test
