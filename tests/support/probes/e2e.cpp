// Eyes and hands of the end-to-end tests inside a Wine prefix: what runs,
// which windows show and what they say, registry values and known folders,
// all printed as one JSON document; and the few things a user or another
// program would do (press a message box's button, hold a file open without
// sharing, end a program).
//
//   probe state                      processes and visible top-level windows
//   probe registry <key>...          the values of keys under HKEY_CURRENT_USER
//   probe folders                    Desktop, Programs, LocalAppData, temporary folder
//   probe press <window> <command>   posts WM_COMMAND with that command id
//   probe hold <path>                opens the file without sharing; prints
//                                    "held" and keeps it until stdin ends
//   probe end <image name>           terminates every process of that name
//   probe watch <title>              prints each size and place the visible
//                                    top-level window of that title shows
//                                    at, one line each, until stdin ends
//   probe click <x> <y>              a click of the left mouse button at
//                                    that point of the screen, as a user's
//   probe minimise <window>          minimises the window, as its caption's
//                                    button would
//   probe ask-end <window>           asks the window whether the session
//                                    may end (WM_QUERYENDSESSION for a
//                                    log-off) and prints its answer
// The last two count device pixels, whatever the prefix's display scale.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <knownfolders.h>
#include <nlohmann/json.hpp>
#include <shlobj.h>
#include <string>
#include <thread>
#include <tlhelp32.h>
#include <vector>

#include "common/handles.h"
#include "support/fixtures/known_folder.h"
#include "support/fixtures/utf_text.h"

using nlohmann::json;

namespace {

using vx::test::utf8;
using vx::test::wide;

void print(const json& value) {
  std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
  fwrite(text.data(), 1, text.size(), stdout);
  fflush(stdout);
}

std::string imagePath(DWORD process) {
  vx::Handle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
  if (!handle)
    return {};
  wchar_t path[MAX_PATH * 4];
  DWORD size = MAX_PATH * 4;
  if (!QueryFullProcessImageNameW(handle.get(), 0, path, &size))
    return {};
  return utf8({path, size});
}

json processes() {
  json list = json::array();
  vx::FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot)
    return list;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    list.push_back({{"pid", entry.th32ProcessID},
                    {"name", utf8(entry.szExeFile)},
                    {"path", imagePath(entry.th32ProcessID)}});
  }
  return list;
}

std::string windowText(HWND window) {
  wchar_t text[4096] = {};
  int n = GetWindowTextW(window, text, 4096);
  return utf8({text, static_cast<size_t>(n)});
}

std::string className(HWND window) {
  wchar_t name[256] = {};
  int n = GetClassNameW(window, name, 256);
  return utf8({name, static_cast<size_t>(n)});
}

json childControls(HWND window) {
  json list = json::array();
  EnumChildWindows(
      window,
      [](HWND child, LPARAM context) -> BOOL {
        reinterpret_cast<json*>(context)->push_back({{"className", className(child)},
                                                     {"text", windowText(child)},
                                                     {"id", GetDlgCtrlID(child)},
                                                     {"visible", IsWindowVisible(child) != FALSE}});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&list));
  return list;
}

json windows() {
  json list = json::array();
  EnumWindows(
      [](HWND window, LPARAM context) -> BOOL {
        if (!IsWindowVisible(window))
          return TRUE;
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        reinterpret_cast<json*>(context)->push_back(
            {{"pid", process},
             {"handle", reinterpret_cast<uintptr_t>(window)},
             {"title", windowText(window)},
             {"className", className(window)},
             {"minimised", IsIconic(window) != FALSE},
             {"foreground", GetForegroundWindow() == window},
             {"controls", childControls(window)}});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&list));
  return list;
}

const char* typeName(DWORD type) {
  switch (type) {
    case REG_SZ:
      return "REG_SZ";
    case REG_EXPAND_SZ:
      return "REG_EXPAND_SZ";
    case REG_DWORD:
      return "REG_DWORD";
    case REG_QWORD:
      return "REG_QWORD";
    case REG_MULTI_SZ:
      return "REG_MULTI_SZ";
    default:
      return "other";
  }
}

json valueData(DWORD type, const std::vector<BYTE>& data) {
  if (type == REG_DWORD && data.size() == 4)
    return *reinterpret_cast<const DWORD*>(data.data());
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / 2);
    while (!text.empty() && text.back() == L'\0')
      text.pop_back();
    return utf8(text);
  }
  json bytes = json::array();
  for (BYTE b : data)
    bytes.push_back(b);
  return bytes;
}

// Null when the key does not exist.
json keyValues(const std::string& path) {
  vx::RegKey key;
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, wide(path).c_str(), 0, KEY_QUERY_VALUE, &opened) !=
      ERROR_SUCCESS) {
    return nullptr;
  }
  key.reset(opened);
  json values = json::object();
  for (DWORD index = 0;; ++index) {
    wchar_t name[16384];
    DWORD nameLength = 16384;
    DWORD type = 0;
    DWORD size = 0;
    if (RegEnumValueW(key.get(), index, name, &nameLength, nullptr, &type, nullptr, &size) !=
        ERROR_SUCCESS) {
      break;
    }
    std::vector<BYTE> data(size);
    nameLength = 16384;
    if (RegEnumValueW(key.get(), index, name, &nameLength, nullptr, &type, data.data(), &size) !=
        ERROR_SUCCESS) {
      break;
    }
    data.resize(size);
    values[utf8({name, nameLength})] = {{"type", typeName(type)}, {"data", valueData(type, data)}};
  }
  return values;
}

std::string knownFolder(REFKNOWNFOLDERID id) {
  return utf8(vx::test::knownFolder(id));
}

json folders() {
  wchar_t temp[MAX_PATH + 1] = {};
  DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  return {{"desktop", knownFolder(FOLDERID_Desktop)},
          {"programs", knownFolder(FOLDERID_Programs)},
          {"localAppData", knownFolder(FOLDERID_LocalAppData)},
          {"temp", utf8({temp, n})}};
}

HWND windowNamed(const std::string& window) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(window)));
}

int minimise(const std::string& window) {
  bool done = ShowWindow(windowNamed(window), SW_MINIMIZE) || IsIconic(windowNamed(window));
  print({{"minimised", done}});
  return done ? 0 : 1;
}

// As the system asks at a log-off: an answer of 0 refuses the end.
int askEnd(const std::string& window) {
  DWORD_PTR answer = 0;
  bool sent = SendMessageTimeoutW(windowNamed(window), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                  SMTO_ABORTIFHUNG, 5000, &answer) != 0;
  print({{"sent", sent}, {"answer", answer}});
  return sent ? 0 : 1;
}

int press(const std::string& window, const std::string& command) {
  HWND handle = windowNamed(window);
  bool posted = PostMessageW(handle, WM_COMMAND, std::stoul(command), 0);
  print({{"posted", posted}});
  return posted ? 0 : 1;
}

// The file stays open until the test closes our stdin.
int hold(const std::string& path) {
  vx::FileHandle file(CreateFileW(wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    print({{"held", false}, {"error", GetLastError()}});
    return 1;
  }
  print({{"held", true}});
  char buffer[256];
  DWORD read = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) &&
         read > 0) {
  }
  return 0;
}

int endProcesses(const std::string& imageName) {
  json ended = json::array();
  for (const json& process : processes()) {
    if (CompareStringOrdinal(wide(process["name"].get<std::string>()).c_str(), -1,
                             wide(imageName).c_str(), -1, TRUE) != CSTR_EQUAL) {
      continue;
    }
    vx::Handle handle(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process["pid"]));
    if (handle && TerminateProcess(handle.get(), 1)) {
      WaitForSingleObject(handle.get(), 5000);
      ended.push_back(process["pid"]);
    }
  }
  print(ended);
  return 0;
}

// Device pixels: the probe is not DPI aware by its manifest, and would
// otherwise see the screen scaled to 96 DPI.
void seeDevicePixels() {
  SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

json rectangle(const RECT& r) {
  return {{"left", r.left}, {"top", r.top}, {"right", r.right}, {"bottom", r.bottom}};
}

// Polled every millisecond or so: Wine sends no WinEvents for a window's
// show or move to another process, and the states to catch last as long as
// the browser runtime takes to start.
int watch(const std::string& title) {
  seeDevicePixels();
  std::atomic<bool> watching = true;
  std::thread input([&watching] {
    char buffer[256];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) &&
           read > 0) {
    }
    watching = false;
  });
  print({{"watching", title}});
  json last;
  while (watching) {
    HWND window = FindWindowW(nullptr, wide(title).c_str());
    if (window && IsWindowVisible(window)) {
      RECT outer{}, client{};
      GetWindowRect(window, &outer);
      GetClientRect(window, &client);
      json state = {{"rect", rectangle(outer)},
                    {"client", {{"width", client.right}, {"height", client.bottom}}}};
      if (state != last)
        print(state);
      last = state;
    }
    Sleep(1);
  }
  input.join();
  return 0;
}

int click(const std::string& x, const std::string& y) {
  seeDevicePixels();
  bool placed = SetCursorPos(std::stoi(x), std::stoi(y));
  INPUT inputs[2]{};
  inputs[0].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].type = INPUT_MOUSE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  bool sent = placed && SendInput(2, inputs, sizeof(INPUT)) == 2;
  print({{"clicked", sent}});
  return sent ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    args.push_back(utf8(argv[i]));
  try {
    if (args.size() == 1 && args[0] == "state") {
      print({{"processes", processes()}, {"windows", windows()}});
      return 0;
    }
    if (args.size() >= 2 && args[0] == "registry") {
      json keys = json::object();
      for (size_t i = 1; i < args.size(); ++i)
        keys[args[i]] = keyValues(args[i]);
      print(keys);
      return 0;
    }
    if (args.size() == 1 && args[0] == "folders") {
      print(folders());
      return 0;
    }
    if (args.size() == 3 && args[0] == "press")
      return press(args[1], args[2]);
    if (args.size() == 2 && args[0] == "hold")
      return hold(args[1]);
    if (args.size() == 2 && args[0] == "end")
      return endProcesses(args[1]);
    if (args.size() == 2 && args[0] == "watch")
      return watch(args[1]);
    if (args.size() == 3 && args[0] == "click")
      return click(args[1], args[2]);
    if (args.size() == 2 && args[0] == "minimise")
      return minimise(args[1]);
    if (args.size() == 2 && args[0] == "ask-end")
      return askEnd(args[1]);
  } catch (const std::exception& e) {
    fprintf(stderr, "probe: %s\n", e.what());
    return 2;
  }
  fprintf(stderr, "probe: unknown request\n");
  return 2;
}
