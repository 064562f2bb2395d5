#pragma once
// A top-level window whose client area is a WebView2 browser control, with
// functions bound into its pages, work posted to its thread and scripts run
// in its page. What it looks like before its page paints, its class name and
// its page's size are its caller's.
//
// The creating thread is the window's thread: a single-threaded COM apartment
// that runs the message loop. Every operation but postWork and postScript is
// called there.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "channel/event_channel.h"
#include "common/result.h"
#include "common/status.h"
#include "host/bound_function.h"
#include "host/page_bridge.h"
#include "host/text_scale_watch.h"
#include "host/window_class.h"
#include "host/window_mailbox.h"
#include "host/window_placement.h"
#include "host/window_rules.h"

namespace vx {

class BrowserControl;

// Fixed: no sizing border and no maximise button.
enum class SizeHint { None, Fixed };

struct WindowOptions {
  bool debug = false;      // developer tools, the default context menu, browser keys
  std::string dataFolder;  // the browser's whole profile
  bool autoFocus = true;   // keyboard focus into the page whenever the window activates
  std::string title;
  // The page's size in CSS pixels; the client area is this times the
  // window's scale (the display's and the user's text size).
  int width = 0;
  int height = 0;
  SizeHint sizeHint = SizeHint::None;  // the frame the window is made with
  int iconId = 0;                      // icon group of the program's module; 0: none
  bool centred = true;
  // The window class's name; each window's class adds a number of its own.
  std::string className = "WebviewWindow";
  // What shows before the page paints: the window's own background until
  // the browser control covers it (empty: the system's window colour), then
  // the control's (empty: the runtime's own).
  std::optional<COLORREF> windowBackground;
  std::optional<COLORREF> pageBackground;
};

class WebviewWindow final : public ScriptTarget {
 public:
  // Shows the window once, at its final size and place: its client area is
  // the page's size times the display scale and the user's text size
  // (smaller where the screen is too small; the display scale alone where the
  // runtime does not let the host choose the scale), its top-left corner at
  // half the difference between the primary screen and the client area,
  // moved only to keep the window inside the work area. Returns once
  // the browser control is ready. Failing, the status says which step failed
  // (the window, the browser environment, the controller) and with which code.
  static Result<std::unique_ptr<WebviewWindow>> create(const WindowOptions& options);

  WebviewWindow(const WebviewWindow&) = delete;
  WebviewWindow& operator=(const WebviewWindow&) = delete;
  ~WebviewWindow() override;  // closes, when close() has not

  HWND nativeHandle() const { return window_.get(); }

  // A page of width x height CSS pixels: the client area is that times the
  // window's scale, the top-left corner kept in place.
  void setSize(int width, int height, SizeHint hint);

  // Pages loaded afterwards have window[name] before their own scripts run:
  // a function returning a promise that `function` settles. Waits until the
  // runtime has taken the script. False for a name already bound, or when
  // the runtime refused.
  bool bind(std::string name, BoundFunction function);

  // The document, as HTML text; the only navigation the window lets through.
  // Failing, the window stays empty: the status says why, with the
  // runtime's code.
  Status loadPage(std::string_view html);

  // Dispatches messages and posted work until endLoop, a close by the user,
  // or WM_QUIT.
  void run();

  // Safe from any thread; runs later on the window's thread, in posting
  // order. Dropped once the window is closed.
  void postWork(std::function<void()> work);

  // Runs the script in the current document; the result is ignored.
  void evaluateScript(std::string_view script);

  // run() returns once the current message is handled; deferred while held.
  void endLoop();

  // While held, the window menu's Close item and the close button are
  // greyed, and a close that still comes, like endLoop, waits; releasing
  // enables them again and applies one that came meanwhile.
  void holdClose(bool held);

  // Forgets a close that came while held, so that releasing the hold does
  // not apply it: the window stays with what the page now shows.
  void dropHeldClose();

  // While the close is held, the window also refuses to let the session end
  // (log-off, shutdown) and gives the system `reason` to show the user;
  // each call replaces the reason, releasing the hold withdraws it.
  void setBusyReason(std::string_view reason);

  // Closes the browser control, waits a few seconds at most for the browser
  // process to end (it holds files in the data folder until then) and
  // destroys the window. Posted work is dropped from then on.
  void close();

  // Safe from any thread: postWork(evaluateScript(script)).
  void postScript(std::string script) override;

  // The window's address for other threads, which may outlive the window:
  // once the window closed, whatever is posted to it is dropped.
  std::shared_ptr<WindowMailbox> mailbox() const { return mailbox_; }

 private:
  explicit WebviewWindow(const WindowOptions& options);
  Status open();
  Status makeWindow();
  void followTextScale();
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void waitForBrowserExit(DWORD process);

  WindowOptions options_;
  WindowClass class_;
  OwnedWindow window_;
  std::unique_ptr<BrowserControl> browser_;
  // While the scale is ours: a change of the user's text size while the
  // window is open resizes it as a change of display scale does.
  std::unique_ptr<TextScaleWatch> textScaleWatch_;
  WindowSizing sizing_;
  std::shared_ptr<WindowMailbox> mailbox_;
  PageBridge bridge_;
  CloseGate closeGate_;
  bool loopEnded_ = false;
  bool closed_ = false;
};

}  // namespace vx
