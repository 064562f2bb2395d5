#include "gate/runtime_detection.h"
#include "gate/runtime_gate.h"

namespace vx {

GateAnswer runtimeGate(const RuntimeSteps& runtime, const GateDialogs& dialogs,
                       const std::string& downloadPage) {
  if (runtime.installed())
    return GateAnswer::GoOn;
  if (!dialogs.askToInstallRuntime())
    return GateAnswer::End;
  // A bootstrapper that reports success has not always installed anything.
  if (runtime.install().ok() && runtime.installed())
    return GateAnswer::GoOn;
  // Whatever went wrong, the user gets the same way out: Microsoft's own page.
  dialogs.showRuntimeNotInstalled();
  dialogs.openDownloadPage(downloadPage);
  return GateAnswer::End;
}

GateAnswer runtimeGate(const GateSettings& settings, const GateDialogs& dialogs) {
  RuntimeSteps runtime{webview2Installed, [&] { return installWebView2(settings.bootstrap); }};
  return runtimeGate(runtime, dialogs, settings.downloadPage);
}

}  // namespace vx
