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
  Made<std::string> page = carriedSetupPage();
  if (!page.status.ok()) {
    reportFailure("the setup page could not be unpacked", page.status);
    showPageFailure(page.status.message());
    return;
  }
  GateOutcome gateOutcome = runtimeGate(gate, dialogs);
  if (gateOutcome.answer == GateAnswer::End) {
    if (!gateOutcome.failure.ok())
      reportFailure("the browser runtime could not be installed", gateOutcome.failure);
    return;
  }
  BrowserDataFolder dataFolder;
  Made<std::unique_ptr<WebviewWindow>> made =
      WebviewWindow::create(setupWindowOptions(dataFolder.path()));
  if (!made.status.ok()) {
    reportFailure("the setup window could not be made", made.status);
    showWindowFailure();
    return;
  }
  std::unique_ptr<WebviewWindow> window = std::move(made.made);
  // Before the page exists, so no bound call or task can see it empty.
  state->window.set(window->mailbox());
  claim.announce(window->nativeHandle());
  configure(*window, std::move(state));
  window->loadPage(page.made);
  window->run();
  // A folder picker may still be open: it holds the window's mailbox, not
  // the window, and what it posts after this is dropped.
  window.reset();
}

}  // namespace vx
