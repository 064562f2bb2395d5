#include "runtime/runtime_gate.h"

#include <windows.h>
#include <shellapi.h>

#include "common/text.h"
#include "runtime/runtime_detection.h"

namespace vx {

namespace {

constexpr const wchar_t* kCaption = L"VANTORIX Setup";

bool userAllowsInstall() {
  const std::string question =
      "VANTORIX braucht die Microsoft Edge WebView2-Runtime (kostenlos von Microsoft, bei Windows "
      "11 meistens schon dabei).\n\nSoll das Setup sie jetzt automatisch installieren? Das dauert "
      "etwa eine Minute.";
  return MessageBoxW(nullptr, toWide(question).c_str(), kCaption, MB_YESNO | MB_ICONINFORMATION) ==
         IDYES;
}

// Whatever went wrong, the user gets the same way out: Microsoft's own page.
void sendUserToDownloadPage(const std::string& downloadPage) {
  const std::string failure =
      "WebView2 ließ sich nicht installieren. Lade sie bitte bei Microsoft herunter (\"WebView2 "
      "Runtime\") und starte das Setup dann neu.";
  MessageBoxW(nullptr, toWide(failure).c_str(), kCaption, MB_OK | MB_ICONERROR);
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
