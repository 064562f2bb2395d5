#pragma once
// The WebView2 browser control inside a window: created with its
// settings and event handlers, driven on the window's thread only, and
// closed with every handler removed.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/handles.h"
#include "common/result.h"
#include "common/status.h"
#include "host/event_registration.h"
#include "host/webview2_api.h"
#include "host/window_rules.h"

namespace vx {

struct BrowserOptions {
  bool debug = false;  // developer tools, default context menus and browser keys
  std::string dataFolder;
  // The scale the window was sized for (the display's and the user's text
  // size); where the runtime lets the host set it, the control renders at
  // this scale from the start.
  double scale = 1.0;
  // Shown until the page paints; empty: the runtime's own.
  std::optional<COLORREF> background;
  // A message the page posted, as JSON text; called on the window's thread
  // inside the runtime's callback, so it must not wait or pump.
  std::function<void(std::string messageJson)> onMessage;
};

class BrowserControl {
 public:
  // Creates the environment and the control in `parent`, filling its client
  // area; pumps the thread's messages until both are ready. Failing (the
  // runtime cannot be loaded or refuses), the status names the step and
  // carries the runtime's code.
  static Result<std::unique_ptr<BrowserControl>> create(HWND parent, BrowserOptions options);

  BrowserControl(const BrowserControl&) = delete;
  BrowserControl& operator=(const BrowserControl&) = delete;
  ~BrowserControl();

  void fill(const RECT& clientArea);
  void parentMoved();
  void focus();

  // Only a runtime with ICoreWebView2Controller3 takes its scale from the
  // host, and then never changes it by itself; an older one renders at its
  // monitor's scale and follows it.
  bool takesScale() const { return static_cast<bool>(scaleControl_); }
  // Renders the page at `scale` from now on, where the runtime takes it.
  void setScale(double scale);

  // Runs `script` in every document created from now on, before the
  // document's own scripts; pumps until the runtime confirms. False when it
  // refused or did not confirm in time.
  bool addDocumentScript(std::string_view script);
  // Loads `html` as the document; the one navigation that is let through.
  // Failing, the runtime refused it (a text too long for it, a control
  // closed meanwhile) and says with which code.
  Status navigateToText(std::string_view html);
  // Runs `script` in the current document; its result is ignored.
  void evaluateScript(std::string_view script);

  // Removes the handlers and closes the control; gives the id of the browser
  // process (0 when unknown), whose end the caller may wait for.
  DWORD close();

 private:
  explicit BrowserControl(BrowserOptions options);
  Status start(HWND parent);
  Status makeController(HWND parent);
  void applySettings();
  void takeOverScale();
  Status addHandlers();

  BrowserOptions options_;
  ComPtr<wv2::ICoreWebView2Environment> environment_;
  ComPtr<wv2::ICoreWebView2Controller> controller_;
  ComPtr<wv2::ICoreWebView2Controller3> scaleControl_;  // null on an older runtime
  ComPtr<wv2::ICoreWebView2> webView_;
  NavigationGate navigation_;
  // The handlers added, removed before Close.
  EventRegistration<wv2::ICoreWebView2> navigationStarting_;
  EventRegistration<wv2::ICoreWebView2> newWindowRequested_;
  EventRegistration<wv2::ICoreWebView2> webMessageReceived_;
};

}  // namespace vx
