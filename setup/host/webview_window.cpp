#include <chrono>
#include <exception>
#include <utility>

#include "common/text.h"
#include "host/browser_control.h"
#include "host/message_pump.h"
#include "host/webview_window.h"
#include "host/window_messages.h"
#include "host/window_placement.h"

namespace vx {

namespace {

using namespace std::chrono_literals;

// After Close the browser process winds down and still holds files in the
// data folder, which start-up removes next; a process that hangs must not
// keep the program from ending.
constexpr std::chrono::milliseconds kBrowserExitLimit = 5s;

DWORD windowStyle(SizeHint hint) {
  DWORD style = WS_OVERLAPPEDWINDOW;
  if (hint == SizeHint::Fixed)
    style &= ~static_cast<DWORD>(WS_THICKFRAME | WS_MAXIMIZEBOX);
  return style;
}

}  // namespace

Result<std::unique_ptr<WebviewWindow>> WebviewWindow::create(const WindowOptions& options) {
  try {
    std::unique_ptr<WebviewWindow> window(new WebviewWindow(options));
    if (Status opened = window->open(); !opened.ok())
      return opened;
    return window;
  } catch (const std::exception& caught) {
    return Status::failure(std::string("making the window: ") + caught.what());
  } catch (...) {
    return Status::failure("making the window: an exception of no standard type");
  }
}

WebviewWindow::WebviewWindow(const WindowOptions& options)
    : options_(options),
      class_(&WebviewWindow::procedure, options.iconId, options.className,
             options.windowBackground),
      sizing_({options.width, options.height},
              [this](double scale) {
                if (browser_)
                  browser_->setScale(scale);
              }),
      // Called with the queue locked, so never after close() took the window.
      // Never without a window either: a null window would post to the
      // calling thread instead.
      mailbox_(std::make_shared<WindowMailbox>(
          [this] {
            // A wake lost to a full message queue leaves the work queued;
            // the next post wakes the thread for both.
            if (window_)
              (void)PostMessageW(window_.get(), kRunPostedWork, 0, 0);
          },
          [this](std::string_view script) { evaluateScript(script); })),
      bridge_([this](std::function<void()> work) { postWork(std::move(work)); },
              [this](std::string_view script) { evaluateScript(script); }) {}

WebviewWindow::~WebviewWindow() {
  close();
}

Status WebviewWindow::open() {
  if (!class_.registered())
    return class_.registration();
  if (Status made = makeWindow(); !made.ok())
    return made;
  BrowserOptions browser;
  browser.debug = options_.debug;
  browser.dataFolder = options_.dataFolder;
  browser.scale = sizing_.scale();
  browser.background = options_.pageBackground;
  browser.onMessage = [this](std::string json) { bridge_.receive(json); };
  Result<std::unique_ptr<BrowserControl>> control =
      BrowserControl::create(window_.get(), std::move(browser));
  if (!control.ok())
    return control.failure();
  browser_ = std::move(control).value();
  // An older runtime renders at the monitor's scale whatever the host wants.
  if (!browser_->takesScale()) {
    sizing_.leaveScaleToPage(window_.get(), options_.centred);
  } else {
    // The pool's thread only posts: the window's thread does the rest, and
    // nothing reaches a window that has closed its mailbox.
    textScaleWatch_ = std::make_unique<TextScaleWatch>(
        [mailbox = mailbox_, this] { mailbox->postWork([this] { followTextScale(); }); });
  }
  if (options_.autoFocus)
    browser_->focus();
  return Status::success();
}

// Made hidden where a window of the page's own size would be centred, so
// that it is on the primary screen and has that screen's DPI; shown only
// once it has its final size and place.
Status WebviewWindow::makeWindow() {
  const SIZE layout = sizing_.layout();
  const POINT corner = firstCorner(layout, options_.centred);
  const std::wstring title = toWide(options_.title);
  window_.reset(CreateWindowExW(0, class_.name(), title.c_str(), windowStyle(options_.sizeHint),
                                corner.x, corner.y, layout.cx, layout.cy, nullptr, nullptr,
                                class_.instance(), this));
  if (!window_)
    return lastErrorFailure({"creating the window"});
  sizing_.made(window_.get(), options_.centred);
  // ShowWindow answers whether the window was visible before; a failed
  // UpdateWindow only leaves the first paint to the next WM_PAINT.
  (void)ShowWindow(window_.get(), SW_SHOW);
  (void)UpdateWindow(window_.get());
  return Status::success();
}

// The user's text size may have changed.
void WebviewWindow::followTextScale() {
  if (textScaleWatch_)
    textScaleWatch_->rearm();
  if (window_)
    sizing_.textScaleChanged(window_.get());
}

LRESULT CALLBACK WebviewWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<WebviewWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY)
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  if (!self || message == WM_NCCREATE || message == WM_NCDESTROY)
    return DefWindowProcW(window, message, wparam, lparam);
  // The boundary to the system: nothing thrown may pass it.
  try {
    return self->handle(window, message, wparam, lparam);
  } catch (...) {
    return 0;
  }
}

// Also called during CreateWindowExW, before window_ is set.
LRESULT WebviewWindow::handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kRunPostedWork:
      mailbox_->runPending();
      return 0;
    case WM_SIZE:
      if (browser_) {
        RECT client{};
        GetClientRect(window, &client);
        browser_->fill(client);
      }
      return 0;
    case WM_MOVE:
      if (browser_)
        browser_->parentMoved();
      return 0;
    case WM_GETMINMAXINFO:
      // The caption of a window larger than the screen stays on the screen.
      sizing_.allowSize(*reinterpret_cast<MINMAXINFO*>(lparam));
      return 0;
    case WM_DPICHANGED:
      if (window_)
        sizing_.dpiChanged(window_.get(), HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_ACTIVATE: {
      // The default gives the focus to the window itself; the page takes it
      // from there.
      LRESULT result = DefWindowProcW(window, message, wparam, lparam);
      if (LOWORD(wparam) != WA_INACTIVE && options_.autoFocus && browser_)
        browser_->focus();
      return result;
    }
    case WM_CLOSE:
      // The loop ends and start-up closes the window; never destroyed here.
      endLoop();
      return 0;
    case WM_QUERYENDSESSION:
      // A held close stands for work that must not be cut off halfway: the
      // end of the session waits for it as the end of the loop does.
      return closeGate_.held() ? FALSE : TRUE;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void WebviewWindow::setSize(int width, int height, SizeHint hint) {
  HWND window = window_.get();
  if (!window)
    return;
  if (hint == SizeHint::Fixed) {
    LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    style &= ~static_cast<LONG_PTR>(WS_THICKFRAME | WS_MAXIMIZEBOX);
    SetWindowLongPtrW(window, GWL_STYLE, style);
  }
  sizing_.resize(window, {width, height});
}

bool WebviewWindow::bind(std::string name, BoundFunction function) {
  if (!browser_)
    return false;
  return bridge_.bind(std::move(name), std::move(function), [this](std::string_view script) {
    return browser_->addDocumentScript(script);
  });
}

Status WebviewWindow::loadPage(std::string_view html) {
  if (!browser_)
    return Status::failure("loading the page: the window has no browser control");
  return browser_->navigateToText(html);
}

void WebviewWindow::run() {
  MSG message;
  while (!loopEnded_ && !closed_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void WebviewWindow::postWork(std::function<void()> work) {
  mailbox_->postWork(std::move(work));
}

void WebviewWindow::postScript(std::string script) {
  mailbox_->postScript(std::move(script));
}

void WebviewWindow::evaluateScript(std::string_view script) {
  if (browser_)
    browser_->evaluateScript(script);
}

void WebviewWindow::endLoop() {
  if (closeGate_.requestEnd())
    loopEnded_ = true;
}

void WebviewWindow::holdClose(bool held) {
  // Greying the window menu's Close greys the caption's close button too and
  // tells the user why nothing would happen; a close that still arrives
  // (another program, a system that lets Alt+F4 through) waits in the gate.
  if (window_) {
    EnableMenuItem(GetSystemMenu(window_.get(), FALSE), SC_CLOSE,
                   MF_BYCOMMAND | (held ? MF_GRAYED : MF_ENABLED));
  }
  if (!held && window_)
    ShutdownBlockReasonDestroy(window_.get());
  if (closeGate_.hold(held))
    loopEnded_ = true;
}

void WebviewWindow::dropHeldClose() {
  closeGate_.drop();
}

void WebviewWindow::setBusyReason(std::string_view reason) {
  // The system lists the window with this text when it asks the user
  // whether to end the session anyway.
  if (window_ && closeGate_.held())
    ShutdownBlockReasonCreate(window_.get(), toWide(reason).c_str());
}

void WebviewWindow::close() {
  if (closed_)
    return;
  closed_ = true;
  mailbox_->close();
  textScaleWatch_.reset();
  DWORD process = browser_ ? browser_->close() : 0;
  browser_.reset();
  waitForBrowserExit(process);
  window_.reset();
  bridge_.clear();
}

void WebviewWindow::waitForBrowserExit(DWORD process) {
  if (process == 0)
    return;
  Handle browser(OpenProcess(SYNCHRONIZE, FALSE, process));
  if (browser)
    pumpUntilSignalled(browser.get(), kBrowserExitLimit);
}

}  // namespace vx
