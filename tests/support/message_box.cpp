#include "common/text.h"
#include "support/message_box.h"

namespace vx::test {

namespace {

struct Search {
  DWORD processId;
  FoundBox box;
};

BOOL CALLBACK collectStaticText(HWND child, LPARAM param) {
  wchar_t childClass[64];
  GetClassNameW(child, childClass, 64);
  if (equalsIgnoringCase(toUtf8(childClass), "Static")) {
    wchar_t text[2048];
    GetWindowTextW(child, text, 2048);
    reinterpret_cast<FoundBox*>(param)->text += toUtf8(text);
  }
  return TRUE;
}

BOOL CALLBACK matchBox(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t className[64];
  GetClassNameW(window, className, 64);
  // A dialog counts only once it shows: until then its texts may be unset.
  if (owner != search->processId || std::wstring_view(className) != L"#32770" ||
      !IsWindowVisible(window)) {
    return TRUE;
  }
  wchar_t caption[256];
  GetWindowTextW(window, caption, 256);
  search->box.window = window;
  search->box.caption = toUtf8(caption);
  EnumChildWindows(window, collectStaticText, reinterpret_cast<LPARAM>(&search->box));
  return FALSE;
}

}  // namespace

FoundBox findMessageBox(DWORD processId) {
  Search search{processId, {}};
  EnumWindows(matchBox, reinterpret_cast<LPARAM>(&search));
  return search.box;
}

FoundBox waitForMessageBox(const RunningProgram& program, DWORD ms) {
  FoundBox box;
  for (DWORD waited = 0; waited < ms && box.text.empty() && program.running(); waited += 100) {
    Sleep(100);
    box = findMessageBox(program.id());
  }
  return box;
}

std::string withoutCarriageReturns(const std::string& text) {
  std::string shown;
  for (char c : text) {
    if (c != '\r')
      shown += c;
  }
  return shown;
}

}  // namespace vx::test
