#include <windows.h>

#include <shellapi.h>

#include "calls/background_calls.h"
#include "calls/bound_calls.h"
#include "calls/install_options_json.h"
#include "calls/uninstall_call.h"
#include "channel/event_channel.h"
#include "common/path.h"
#include "common/process.h"
#include "common/product.h"
#include "common/text.h"
#include "common/user_texts.h"
#include "engine/autostart.h"
#include "engine/installed_state.h"
#include "engine/running_instances.h"
#include "host/webview_window.h"

namespace vx {

namespace {

// The calls reach the real window through this.
class WebviewCallWindow final : public CallWindow {
 public:
  // Every call but postWork comes on the window's thread, from a bound call
  // or from posted work, which runs only while the window is open.
  explicit WebviewCallWindow(WebviewWindow& window) : window_(window), mailbox_(window.mailbox()) {}
  void endLoop() override { window_.endLoop(); }
  void holdClose(bool held) override { window_.holdClose(held); }
  void dropHeldClose() override { window_.dropHeldClose(); }
  void setBusyReason(std::string reason) override { window_.setBusyReason(reason); }
  void postWork(std::function<void()> work) override { mailbox_->postWork(std::move(work)); }

 private:
  WebviewWindow& window_;
  std::shared_ptr<WindowMailbox> mailbox_;
};

// Probes only, inline: a few registry reads and one process snapshot.
Json setupInfo() {
  InstalledInfo installed = installedInfo();
  return Json{
      {"version", std::string(kVersion)},
      {"dir", installed.location.empty() ? defaultDir() : installed.location},
      {"installed", installed.version},
      {"running", !celdrikRunning().empty()},
      {"site", std::string(kWebsite)},
      {"autostart", autostartOn()},
  };
}

Status setupLaunch(const InstalledPath& installedPath) {
  std::string path = installedPath.get();
  if (path.empty())
    return Status::failure(std::string(kNotInstalled.text));
  return startDetached(path, {}, parentPath(path));
}

void setupOpen(const std::string& url) {
  if (!mayOpen(url))
    return;
  // What the shell answers changes nothing for the page.
  ShellExecuteW(nullptr, L"open", toWide(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

bool mayOpen(std::string_view url) {
  if (kWebsite.empty() || !url.starts_with(kWebsite))
    return false;
  std::string_view rest = url.substr(kWebsite.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

std::vector<NamedCall> setupCalls(std::shared_ptr<CallWindow> window,
                                  std::shared_ptr<SharedState> state) {
  auto installs = std::make_shared<InstallTasks>(window, state);
  std::vector<NamedCall> calls;
  calls.emplace_back("setupInfo", boundFunction(setupInfo));
  calls.emplace_back("setupPick", boundFunction([state](std::string startFolder) {
                       startPicker(state, std::move(startFolder));
                     }));
  calls.emplace_back("setupInstall", boundFunction([installs](InstallOptions options) {
                       installs->start(std::move(options));
                     }));
  calls.emplace_back("setupLaunch",
                     boundFunction([state] { return setupLaunch(state->installedPath); }));
  calls.emplace_back("setupOpen", boundFunction(setupOpen));
  calls.emplace_back("setupClose", boundFunction([window] { window->endLoop(); }));
  calls.emplace_back("setupUninstall", boundFunction([window, installs] {
                       // The uninstaller would remove the files and entries the
                       // installation is writing.
                       if (installs->running())
                         return Status::failure(std::string(kUninstallWhileInstalling.text));
                       return setupUninstall(*window);
                     }));
  return calls;
}

void bindSetupCalls(WebviewWindow& window, std::shared_ptr<SharedState> state) {
  // The names and functions are fixed, so a bind fails only where the runtime
  // refused its script; the page then lacks that call whatever start-up does.
  for (NamedCall& call : setupCalls(std::make_shared<WebviewCallWindow>(window), std::move(state)))
    (void)window.bind(std::move(call.first), std::move(call.second));
}

}  // namespace vx
