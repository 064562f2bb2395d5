#include <string_view>

#include "common/process.h"
#include "common/text.h"
#include "common/user_texts.h"
#include "engine/powershell.h"

namespace vx {

namespace {

constexpr const char* kPowerShell = "powershell.exe";

// With -Command, PowerShell's exit status is its last statement's: a
// failing step before Save would still leave a shortcut without its target
// and exit 0. Stopping at the first error ends the script there, with 1.
constexpr const char* kShortcutScript =
    "$ErrorActionPreference='Stop'; "
    "$s=(New-Object -ComObject WScript.Shell).CreateShortcut($env:CK_LNK); "
    "$s.TargetPath=$env:CK_T; $s.WorkingDirectory=$env:CK_W; $s.IconLocation=$env:CK_T+',0'; "
    "$s.Description='VANTORIX – Multi-Roblox'; $s.Save()";

// The description is ours and holds no quote, so it may sit in the script;
// the user's folder comes in through CK_START only.
std::string pickerScript() {
  return "Add-Type -AssemblyName System.Windows.Forms; "
         "[Console]::OutputEncoding=[Text.Encoding]::UTF8; "
         "$d=New-Object System.Windows.Forms.FolderBrowserDialog; "
         "$d.Description='" +
         std::string(kPickerDescription.text) +
         "'; $d.SelectedPath=$env:CK_START; "
         "$f=New-Object System.Windows.Forms.Form; $f.TopMost=$true; "
         "if($d.ShowDialog($f) -eq 'OK'){ $d.SelectedPath }";
}

// PowerShell writes UTF-8 output with a byte order mark in front.
std::string_view withoutByteOrderMark(std::string_view text) {
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
    text.remove_prefix(3);
  return text;
}

}  // namespace

Status makeShortcut(const std::string& link, const std::string& target,
                    const std::string& workingFolder, std::chrono::milliseconds timeLimit) {
  Result<ProgramEnd> run = runHidden({
      .program = kPowerShell,
      .arguments = {"-NoProfile", "-ExecutionPolicy", "Bypass", "-Command", kShortcutScript},
      .variables = {{"CK_LNK", link}, {"CK_T", target}, {"CK_W", workingFolder}},
      .timeLimit = timeLimit,
  });
  if (!run.ok())
    return run.failure();
  if (run->exitCode != 0) {
    return Status::failure(std::string(kPowerShell) + " exited with status " +
                           std::to_string(run->exitCode));
  }
  return Status::success();
}

std::string pickFolder(const std::string& startFolder) {
  Result<ProgramEnd> run = runHidden({
      .program = kPowerShell,
      .arguments = {"-NoProfile", "-STA", "-ExecutionPolicy", "Bypass", "-Command", pickerScript()},
      .variables = {{"CK_START", startFolder}},
      .captureOutput = true,
      .timeLimit = std::nullopt,  // the user takes as long as they like
  });
  if (!run.ok() || run->exitCode != 0)
    return {};
  return trimSpace(withoutByteOrderMark(run->output));
}

}  // namespace vx
