#include <windows.h>

#include <shellapi.h>

#include "common/text.h"
#include "common/user_texts.h"
#include "main/gate_dialogs.h"

namespace vx {

namespace {

int showBox(UserText text, UINT style) {
  return MessageBoxW(nullptr, toWide(text.text).c_str(), toWide(kSetupCaption.text).c_str(), style);
}

}  // namespace

bool MessageBoxGateDialogs::askToInstallRuntime() const {
  return showBox(kRuntimeQuestion, MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

void MessageBoxGateDialogs::showRuntimeNotInstalled() const {
  showBox(kRuntimeNotInstalled, MB_OK | MB_ICONERROR);
}

void MessageBoxGateDialogs::openDownloadPage(const std::string& url) const {
  ShellExecuteW(nullptr, L"open", toWide(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace vx
