#pragma once
// The setup window: one top-level window whose client area is a WebView2
// browser control, with functions bound into its pages, work posted to its
// thread and scripts run in its page.
//
// The creating thread is the window's thread: a single-threaded COM apartment
// that runs the message loop. Every operation but postWork and postScript is
// called there.
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "channel/event_channel.h"
#include "host/bound_function.h"
#include "host/bridge_protocol.h"
#include "host/window_class.h"
#include "host/window_rules.h"
#include "host/work_queue.h"

namespace vx {

class BrowserControl;

struct WindowOptions {
  bool debug = false;      // developer tools, the default context menu, browser keys
  std::string dataFolder;  // the browser's whole profile
  bool autoFocus = true;   // keyboard focus into the page whenever the window activates
  std::string title;
  int width = 800;  // the size the window is centred for
  int height = 560;
  int iconId = 0;  // icon group of the program's module; 0: none
  bool centred = true;
};

enum class SizeHint { None, Fixed };

class WebviewWindow final : public ScriptTarget {
 public:
  // Shows the window at the system's default size, centred for width x
  // height on the primary screen, and returns once the browser control is
  // ready. Null when the window or the control cannot be made.
  static std::unique_ptr<WebviewWindow> create(const WindowOptions& options);

  WebviewWindow(const WebviewWindow&) = delete;
  WebviewWindow& operator=(const WebviewWindow&) = delete;
  ~WebviewWindow() override;  // closes, when close() has not

  HWND nativeHandle() const { return window_.get(); }

  // A client area of width x height, the top-left corner kept in place.
  // Fixed: no sizing border and no maximise button.
  void setSize(int width, int height, SizeHint hint);

  // Pages loaded afterwards have window[name] before their own scripts run:
  // a function returning a promise that `function` settles. Waits until the
  // runtime has taken the script. False for a name already bound, or when
  // the runtime refused.
  bool bind(std::string name, BoundFunction function);

  // The document, as HTML text; the only navigation the window lets through.
  void loadPage(std::string_view html);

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

  // While held, the user's close and endLoop wait; releasing applies one
  // that came meanwhile.
  void holdClose(bool held);

  // Closes the browser control, waits a few seconds at most for the browser
  // process to end (it holds files in the data folder until then) and
  // destroys the window. Posted work is dropped from then on.
  void close();

  // Safe from any thread: postWork(evaluateScript(script)).
  void postScript(std::string script) override;

 private:
  explicit WebviewWindow(const WindowOptions& options);
  bool open();
  bool makeWindow();
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void receive(const std::string& messageJson);
  void answer(const PageCall& call);
  void waitForBrowserExit(DWORD process);

  WindowOptions options_;
  WindowClass class_;
  OwnedWindow window_;
  std::unique_ptr<BrowserControl> browser_;
  WorkQueue work_;
  std::map<std::string, BoundFunction, std::less<>> bindings_;
  CloseGate closeGate_;
  bool loopEnded_ = false;
  bool closed_ = false;
};

}  // namespace vx
