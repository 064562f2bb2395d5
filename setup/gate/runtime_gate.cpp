#include <windows.h>

#include <shellapi.h>

#include "common/text.h"
#include "common/user_texts.h"
#include "gate/runtime_detection.h"
#include "gate/runtime_gate.h"

namespace vx {

namespace {

int showBox(UserText text, UINT style) {
  return MessageBoxW(nullptr, toWide(text.text).c_str(), toWide(kSetupCaption.text).c_str(), style);
}

bool userAllowsInstall() {
  return showBox(kRuntimeQuestion, MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

// Whatever went wrong, the user gets the same way out: Microsoft's own page.
void sendUserToDownloadPage(const std::string& downloadPage) {
  showBox(kRuntimeNotInstalled, MB_OK | MB_ICONERROR);
  ShellExecuteW(nullptr, L"open", toWide(downloadPage).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

GateAnswer runtimeGate(const GateSettings& settings) {
  if (webview2Installed())
    return GateAnswer::GoOn;
  if (!userAllowsInstall())
    return GateAnswer::End;
  if (installWebView2(settings.bootstrap).ok() && webview2Installed())
    return GateAnswer::GoOn;
  sendUserToDownloadPage(settings.downloadPage);
  return GateAnswer::End;
}

}  // namespace vx
