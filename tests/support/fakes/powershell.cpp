// A stand-in for powershell.exe, found first on PATH in tests. It records how
// it was started and does what the two scripts of the setup program would:
// write a real shell link, running the script's statements one by one as
// PowerShell does, or print the folder a user picked. Any other
// argument list is refused, so a wrong one shows up as a failed run. Told to
// hang, it hangs together with a child of its own.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <string>
#include <vector>

#include "common/handles.h"
#include "support/fakes/powershell.h"
#include "support/fixtures/utf_text.h"

namespace fake = vx::test::fake_ps;
using nlohmann::json;

namespace {

using vx::test::utf8;

// Set, even to empty text: the size asked for then counts the NUL.
bool hasVariable(const char* name) {
  return GetEnvironmentVariableA(name, nullptr, 0) > 0;
}

std::wstring variable(const char* name) {
  std::wstring wideName(name, name + strlen(name));
  DWORD n = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (n == 0)
    return {};
  std::wstring value(n, L'\0');
  value.resize(GetEnvironmentVariableW(wideName.c_str(), value.data(), n));
  return value;
}

std::vector<std::wstring> arguments() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  vx::LocalMem owner(argv);
  return std::vector<std::wstring>(argv, argv + count);
}

struct EnvironmentStringsTraits {
  using Value = wchar_t*;
  static Value invalid() { return nullptr; }
  static void close(Value p) { FreeEnvironmentStringsW(p); }
};

json environment() {
  json entries = json::array();
  vx::Unique<EnvironmentStringsTraits> strings(GetEnvironmentStringsW());
  for (const wchar_t* p = strings.get(); p && *p; p += wcslen(p) + 1)
    entries.push_back(utf8(p));
  return entries;
}

// Tells whether it shares its parent's console: a child started without a
// console window gets a console of its own, with its own title.
std::string consoleTitle() {
  wchar_t title[256];
  DWORD n = GetConsoleTitleW(title, 256);
  return utf8({title, n});
}

json startup() {
  STARTUPINFOW info{};
  info.cb = sizeof(info);
  GetStartupInfoW(&info);
  wchar_t folder[MAX_PATH * 4];
  DWORD folderLength = GetCurrentDirectoryW(MAX_PATH * 4, folder);
  wchar_t self[MAX_PATH * 4];
  DWORD selfLength = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  return {
      {"startupFlags", info.dwFlags},
      {"showWindow", info.wShowWindow},
      {"stdinType", GetFileType(GetStdHandle(STD_INPUT_HANDLE))},
      {"stdoutType", GetFileType(GetStdHandle(STD_OUTPUT_HANDLE))},
      {"stderrType", GetFileType(GetStdHandle(STD_ERROR_HANDLE))},
      {"workingFolder", utf8({folder, folderLength})},
      {"modulePath", utf8({self, selfLength})},
      {"consoleTitle", consoleTitle()},
  };
}

void writeRecord(const std::vector<std::wstring>& argv, DWORD childId) {
  std::wstring path = variable(fake::kLog);
  if (path.empty())
    return;
  json record = startup();
  record["commandLine"] = utf8(GetCommandLineW());
  record["arguments"] = json::array();
  for (const std::wstring& argument : argv)
    record["arguments"].push_back(utf8(argument));
  record["environment"] = environment();
  record["processId"] = GetCurrentProcessId();
  record["childId"] = childId;
  std::ofstream(std::filesystem::path(path), std::ios::binary)
      << record.dump(1, ' ', false, json::error_handler_t::replace);
}

// Signals the event whose value the test passed, which only a child that
// inherited it can reach.
void touchProbe() {
  std::wstring value = variable(fake::kProbeHandle);
  if (value.empty())
    return;
  auto handle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::stoull(value)));
  DWORD flags = 0;
  if (GetHandleInformation(handle, &flags))
    SetEvent(handle);
}

void signalDone() {
  std::wstring name = variable(fake::kDoneEvent);
  if (name.empty())
    return;
  vx::Handle event(OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str()));
  if (event)
    SetEvent(event.get());
}

// The shortcut script's statements, in order.
std::vector<std::wstring> statementsOf(const std::wstring& script) {
  std::vector<std::wstring> statements;
  for (size_t at = 0; at <= script.size();) {
    size_t end = script.find(L"; ", at);
    if (end == std::wstring::npos)
      end = script.size();
    statements.push_back(script.substr(at, end - at));
    at = end + 2;
  }
  return statements;
}

// The shortcut object of WScript.Shell, standing in for it as the script
// uses it: each statement is one call, which fails where the test says so.
class ShortcutObject {
 public:
  // Runs one statement; false when it fails, as PowerShell's $? would be.
  bool run(const std::wstring& statement) {
    const std::wstring description = L"$s.Description='";
    if (statement == L"$s=(New-Object -ComObject WScript.Shell).CreateShortcut($env:CK_LNK)")
      return step(L"CreateShortcut", [&] { return create(); });
    if (statement == L"$s.TargetPath=$env:CK_T")
      return step(L"TargetPath",
                  [&] { return link_ && SUCCEEDED(link_->SetPath(target_.c_str())); });
    if (statement == L"$s.WorkingDirectory=$env:CK_W")
      return step(L"WorkingDirectory", [&] {
        return link_ && SUCCEEDED(link_->SetWorkingDirectory(variable("CK_W").c_str()));
      });
    if (statement == L"$s.IconLocation=$env:CK_T+',0'")
      return step(L"IconLocation",
                  [&] { return link_ && SUCCEEDED(link_->SetIconLocation(target_.c_str(), 0)); });
    if (statement.starts_with(description) && statement.ends_with(L"'")) {
      std::wstring text =
          statement.substr(description.size(), statement.size() - description.size() - 1);
      return step(L"Description",
                  [&] { return link_ && SUCCEEDED(link_->SetDescription(text.c_str())); });
    }
    if (statement == L"$s.Save()")
      return step(L"Save", [&] { return save(); });
    return false;  // a statement the stand-in does not know fails, as a typo would
  }

 private:
  template <class Call>
  bool step(const wchar_t* name, Call call) {
    if (variable(fake::kFailStep) == name)
      return false;
    return call();
  }
  bool create() {
    target_ = variable("CK_T");
    return SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkW, link_.putVoid()));
  }
  bool save() {
    vx::ComPtr<IPersistFile> file;
    return link_ && SUCCEEDED(link_->QueryInterface(IID_IPersistFile, file.putVoid())) &&
           SUCCEEDED(file->Save(variable("CK_LNK").c_str(), TRUE));
  }

  vx::ComPtr<IShellLinkW> link_;
  std::wstring target_;
};

// Runs the script as PowerShell's -Command does: a failing statement ends
// the script only after $ErrorActionPreference='Stop'; otherwise the next
// one runs, and the exit status is the last statement's, 0 when it
// succeeded.
bool runShortcutScript(const std::wstring& script) {
  vx::ComApartment apartment(COINIT_APARTMENTTHREADED);
  ShortcutObject shortcut;
  bool stopOnError = false;
  bool last = true;
  for (const std::wstring& statement : statementsOf(script)) {
    if (statement == L"$ErrorActionPreference='Stop'") {
      stopOnError = true;
      last = true;
      continue;
    }
    last = shortcut.run(statement);
    if (!last && stopOnError)
      return false;
  }
  return last;
}

// Real PowerShell, told to write UTF-8, puts a byte order mark first and ends
// the line with CR LF.
void printPicked() {
  if (!hasVariable(fake::kPick))
    return;
  std::wstring pad = variable(fake::kPad);
  std::string text = "\xEF\xBB\xBF";
  if (!pad.empty())
    text.append(std::stoul(pad), ' ');
  text += utf8(variable(fake::kPick)) + "\r\n";
  DWORD written = 0;
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  for (size_t at = 0; at < text.size(); at += written) {
    if (!WriteFile(out, text.data() + at, static_cast<DWORD>(text.size() - at), &written, nullptr))
      return;
  }
}

using Args = std::vector<std::wstring>;

bool isShortcut(const Args& argv) {
  return argv.size() == 6 && argv[5].find(L"WScript.Shell") != std::wstring::npos &&
         Args(argv.begin() + 1, argv.end() - 1) ==
             Args{L"-NoProfile", L"-ExecutionPolicy", L"Bypass", L"-Command"};
}

bool isPicker(const Args& argv) {
  return argv.size() == 7 && argv[6].find(L"FolderBrowserDialog") != std::wstring::npos &&
         Args(argv.begin() + 1, argv.end() - 1) ==
             Args{L"-NoProfile", L"-STA", L"-ExecutionPolicy", L"Bypass", L"-Command"};
}

DWORD hangMs() {
  std::wstring value = variable(fake::kHang);
  return value.empty() ? 0 : static_cast<DWORD>(std::stoul(value));
}

bool isHungChild(const Args& argv) {
  return argv.size() == 2 && argv[1] == fake::kHungChildArgument;
}

// A copy of this program that hangs as long as we do; its process id.
DWORD startHungChild() {
  wchar_t self[MAX_PATH * 4];
  DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  std::wstring path(self, length);
  std::wstring line = L"\"" + path + L"\" " + fake::kHungChildArgument;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &started)) {
    return 0;
  }
  vx::Handle process(started.hProcess);
  vx::Handle thread(started.hThread);
  return started.dwProcessId;
}

void takeTime() {
  std::wstring value = variable(fake::kDelay);
  if (!value.empty())
    Sleep(static_cast<DWORD>(std::stoul(value)));
}

int exitStatus() {
  std::wstring value = variable(fake::kExit);
  return value.empty() ? 0 : std::stoi(value);
}

}  // namespace

int main() {
  Args argv = arguments();
  if (isHungChild(argv)) {
    Sleep(hangMs());
    return 0;
  }
  DWORD hang = hangMs();
  writeRecord(argv, hang ? startHungChild() : 0);
  touchProbe();
  if (hang) {
    signalDone();
    Sleep(hang);
  }
  takeTime();
  int status = exitStatus();
  if (isShortcut(argv)) {
    if (!runShortcutScript(argv.back()))
      status = fake::kScriptFailed;
  } else if (isPicker(argv)) {
    printPicked();
  } else {
    status = fake::kUnexpectedArguments;
  }
  signalDone();
  return status;
}
