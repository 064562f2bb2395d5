#include <memory>

#include "calls/bound_calls.h"
#include "gate/runtime_gate.h"
#include "host/webview_window.h"
#include "main/browser_data_folder.h"
#include "main/carried_data.h"
#include "main/diagnostics.h"
#include "main/interactive_setup.h"
#include "main/message_boxes.h"
#include "main/single_wizard.h"
#include "main/window_look.h"

namespace vx {

namespace {

void configure(WebviewWindow& window, std::shared_ptr<SharedState> state) {
  applyDarkCaption(window.nativeHandle());
  applyWindowIcon(window.nativeHandle());
  window.setSize(kPageWidth, kPageHeight, SizeHint::Fixed);
  bindSetupCalls(window, std::move(state));
}

}  // namespace

void runInteractiveSetup(const GateSettings& gate, const GateDialogs& dialogs,
                         std::shared_ptr<SharedState> state) {
  // Before the gate, so that a second start neither asks about the runtime
  // nor downloads it beside the first; held until the browser-data folder
  // is gone, which a second wizard would share.
  WizardClaim claim;
  if (!claim.first()) {
    claim.showFirst();
    return;
  }
  // Before the gate: a damaged setup file needs no browser runtime.
  Result<std::string> page = carriedSetupPage();
  if (!page.ok()) {
    reportFailure("the setup page could not be unpacked", page.failure());
    showPageFailure(page.failure().message());
    return;
  }
  GateOutcome gateOutcome = runtimeGate(gate, dialogs);
  if (gateOutcome.answer == GateAnswer::End) {
    if (!gateOutcome.failure.ok())
      reportFailure("the browser runtime could not be installed", gateOutcome.failure);
    return;
  }
  BrowserDataFolder dataFolder;
  Result<std::unique_ptr<WebviewWindow>> made =
      WebviewWindow::create(setupWindowOptions(dataFolder.path()));
  if (!made.ok()) {
    reportFailure("the setup window could not be made", made.failure());
    showWindowFailure();
    return;
  }
  std::unique_ptr<WebviewWindow> window = std::move(made).value();
  // Before the page exists, so no bound call or task can see it empty.
  state->window.set(window->mailbox());
  claim.announce(window->nativeHandle());
  configure(*window, std::move(state));
  if (Status loaded = window->loadPage(page.value()); !loaded.ok()) {
    // An empty window would offer the user nothing but its close button:
    // it goes, and the user learns that setup could not start.
    reportFailure("the setup page could not be loaded", loaded);
    window.reset();
    showWindowFailure();
    return;
  }
  window->run();
  // A folder picker may still be open: it holds the window's mailbox, not
  // the window, and what it posts after this is dropped.
  window.reset();
}

}  // namespace vx
