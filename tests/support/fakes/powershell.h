#pragma once
// What the tests and our stand-in powershell.exe agree on: the variables that
// steer the stand-in, and the record it leaves of each run.
#include <string>
#include <string_view>
#include <vector>

namespace vx::test::fake_ps {

// Where the stand-in writes its record (JSON). Unset: it writes none.
constexpr const char* kLog = "VX_FAKE_PS_LOG";
// The folder the "user" picks in the folder browser; unset: the user cancels.
constexpr const char* kPick = "VX_FAKE_PS_PICK";
// White space written between the byte order mark and the picked folder, as a
// count of characters: output longer than a pipe's buffer.
constexpr const char* kPad = "VX_FAKE_PS_PAD";
// The exit status after the script's work; 0 when unset.
constexpr const char* kExit = "VX_FAKE_PS_EXIT";
// A handle value (decimal) that the stand-in signals if it can: an event that
// must not have been inherited.
constexpr const char* kProbeHandle = "VX_FAKE_PS_PROBE_HANDLE";
// A named event the stand-in sets once its record is written.
constexpr const char* kDoneEvent = "VX_FAKE_PS_DONE";
// Milliseconds the stand-in takes before its work, as a slow PowerShell start
// does: a run that lasts long enough for a test to act in the middle of it.
constexpr const char* kDelay = "VX_FAKE_PS_DELAY";

// Milliseconds the stand-in hangs, as a PowerShell stuck at a prompt does:
// first it starts a copy of itself that hangs as long, then it records both
// process ids, sets its done event and sleeps before its work.
constexpr const char* kHang = "VX_FAKE_PS_HANG";
// The argument that makes a copy of the stand-in the hanging child.
constexpr const wchar_t* kHungChildArgument = L"--hung-child";

// The step of the shortcut script that fails, as WScript.Shell's shortcut
// object would refuse it: "CreateShortcut", "TargetPath",
// "WorkingDirectory", "IconLocation", "Description" or "Save".
constexpr const char* kFailStep = "VX_FAKE_PS_FAIL_STEP";

// The stand-in's own exit status for an argument list it does not expect.
constexpr int kUnexpectedArguments = 64;
// Its exit status when the script failed, as PowerShell's -Command gives
// it: its last statement failed, or a failing one ended it.
constexpr int kScriptFailed = 1;

}  // namespace vx::test::fake_ps
