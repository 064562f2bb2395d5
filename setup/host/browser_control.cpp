#include <chrono>

#include "common/text.h"
#include "host/bridge_protocol.h"
#include "host/browser_control.h"
#include "host/com_callback.h"
#include "host/completion.h"
#include "host/runtime_loader.h"

namespace vx {

namespace {

using namespace std::chrono_literals;
using ControllerCompleted = wv2::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler;
using DocumentScriptAdded = wv2::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler;

// The runtime starts its browser processes for the control, which takes a
// while on a slow machine's first start; a runtime that never answers must
// still not keep the program from ending.
constexpr std::chrono::milliseconds kControllerTimeLimit = 60s;
constexpr std::chrono::milliseconds kDocumentScriptTimeLimit = 30s;

using ControllerCompletion = Completion<ComPtr<wv2::ICoreWebView2Controller>>;
// Nothing but the result: the script's id is not kept.
using ScriptCompletion = Completion<bool>;

wv2::COREWEBVIEW2_COLOR opaque(COLORREF colour) {
  return {255, GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

}  // namespace

Result<std::unique_ptr<BrowserControl>> BrowserControl::create(HWND parent,
                                                               BrowserOptions options) {
  std::unique_ptr<BrowserControl> control(new BrowserControl(std::move(options)));
  if (Status started = control->start(parent); !started.ok())
    return started;
  return control;
}

BrowserControl::BrowserControl(BrowserOptions options) : options_(std::move(options)) {}

BrowserControl::~BrowserControl() {
  close();
}

Status BrowserControl::start(HWND parent) {
  Result<BrowserEnvironment> created = createEnvironment(options_.dataFolder);
  if (!created.ok())
    return created.failure().within("browser environment");
  environment_ = std::move(created).value();
  if (Status made = makeController(parent); !made.ok())
    return made.within("browser controller");
  if (HRESULT got = controller_->get_CoreWebView2(webView_.put()); FAILED(got))
    return hresultFailure("browser controller: getting its web view", got);
  if (!webView_)
    return Status::failure("browser controller: the runtime gave no web view");
  applySettings();
  takeOverScale();
  if (Status added = addHandlers(); !added.ok())
    return added.within("browser controller");
  RECT client{};
  // Best effort: a parent without a client area leaves the control at its
  // first bounds until the parent's next WM_SIZE.
  (void)GetClientRect(parent, &client);
  fill(client);
  return Status::success();
}

Status BrowserControl::makeController(HWND parent) {
  auto completion = std::make_shared<ControllerCompletion>();
  auto handler = makeCallback<ControllerCompleted>(
      [completion](HRESULT result, wv2::ICoreWebView2Controller* controller) {
        completion->result = result;
        completion->value = wv2::queryInterface<wv2::ICoreWebView2Controller>(controller);
        completion->done = true;
        // Too late: nobody will use it, so it is closed as any other.
        if (completion->abandoned && completion->value)
          completion->value->Close();
      });
  if (HRESULT asked = environment_->CreateCoreWebView2Controller(parent, handler.get());
      FAILED(asked))
    return hresultFailure("asking for the controller", asked);
  if (!awaitCompletion(completion, kControllerTimeLimit))
    return Status::failure("the runtime did not report the controller in time");
  if (FAILED(completion->result))
    return hresultFailure("the runtime reported no controller", completion->result);
  if (!completion->value)
    return Status::failure("the runtime gave no ICoreWebView2Controller");
  controller_ = std::move(completion->value);
  return Status::success();
}

// Best effort: a runtime that refuses a setting still shows the page.
void BrowserControl::applySettings() {
  const BOOL debug = options_.debug ? TRUE : FALSE;
  ComPtr<wv2::ICoreWebView2Settings> settings;
  if (SUCCEEDED(webView_->get_Settings(settings.put())) && settings) {
    settings->put_AreDevToolsEnabled(debug);
    settings->put_AreDefaultContextMenusEnabled(debug);
    settings->put_IsStatusBarEnabled(FALSE);
    settings->put_IsZoomControlEnabled(FALSE);
    // Newer runtimes only: reload, find, print and the like.
    if (auto settings3 = wv2::queryInterface<wv2::ICoreWebView2Settings3>(settings.get()))
      settings3->put_AreBrowserAcceleratorKeysEnabled(debug);
  }
  auto controller2 = wv2::queryInterface<wv2::ICoreWebView2Controller2>(controller_.get());
  if (controller2 && options_.background)
    controller2->put_DefaultBackgroundColor(opaque(*options_.background));
  // A file dropped on the window would otherwise replace the page.
  if (auto controller4 = wv2::queryInterface<wv2::ICoreWebView2Controller4>(controller_.get()))
    controller4->put_AllowExternalDrop(FALSE);
}

// The runtime would otherwise render at its monitor's scale times the text
// size and follow the monitor, while the window may be sized for a smaller
// scale (a screen too small for it); one owner of the scale keeps window and
// page in step.
void BrowserControl::takeOverScale() {
  scaleControl_ = wv2::queryInterface<wv2::ICoreWebView2Controller3>(controller_.get());
  if (!scaleControl_)
    return;
  scaleControl_->put_ShouldDetectMonitorScaleChanges(FALSE);
  scaleControl_->put_RasterizationScale(options_.scale);
}

Status BrowserControl::addHandlers() {
  wv2::EventRegistrationToken token{};
  auto starting = makeCallback<wv2::ICoreWebView2NavigationStartingEventHandler>(
      [this](wv2::ICoreWebView2*, wv2::ICoreWebView2NavigationStartingEventArgs* args) {
        if (args && !navigation_.allow())
          args->put_Cancel(TRUE);
      });
  if (HRESULT added = webView_->add_NavigationStarting(starting.get(), &token); FAILED(added))
    return hresultFailure("adding the NavigationStarting handler", added);
  navigationStarting_ = {webView_.get(), &wv2::ICoreWebView2::remove_NavigationStarting, token};

  // Handled, with no window given: nothing opens.
  auto newWindow = makeCallback<wv2::ICoreWebView2NewWindowRequestedEventHandler>(
      [](wv2::ICoreWebView2*, wv2::ICoreWebView2NewWindowRequestedEventArgs* args) {
        if (args)
          args->put_Handled(TRUE);
      });
  if (HRESULT added = webView_->add_NewWindowRequested(newWindow.get(), &token); FAILED(added))
    return hresultFailure("adding the NewWindowRequested handler", added);
  newWindowRequested_ = {webView_.get(), &wv2::ICoreWebView2::remove_NewWindowRequested, token};

  auto message = makeCallback<wv2::ICoreWebView2WebMessageReceivedEventHandler>(
      [this](wv2::ICoreWebView2*, wv2::ICoreWebView2WebMessageReceivedEventArgs* args) {
        LPWSTR json = nullptr;
        if (!args || FAILED(args->get_WebMessageAsJson(&json)))
          return;
        CoTaskMem owner(json);
        if (json && options_.onMessage)
          options_.onMessage(pageMessageText(json));
      });
  if (HRESULT added = webView_->add_WebMessageReceived(message.get(), &token); FAILED(added))
    return hresultFailure("adding the WebMessageReceived handler", added);
  webMessageReceived_ = {webView_.get(), &wv2::ICoreWebView2::remove_WebMessageReceived, token};
  return Status::success();
}

void BrowserControl::fill(const RECT& clientArea) {
  if (controller_)
    controller_->put_Bounds(clientArea);
}

void BrowserControl::setScale(double scale) {
  if (scaleControl_)
    scaleControl_->put_RasterizationScale(scale);
}

void BrowserControl::parentMoved() {
  if (controller_)
    controller_->NotifyParentWindowPositionChanged();
}

void BrowserControl::focus() {
  if (controller_)
    controller_->MoveFocus(wv2::MoveFocusReason::Programmatic);
}

bool BrowserControl::addDocumentScript(std::string_view script) {
  if (!webView_)
    return false;
  auto completion = std::make_shared<ScriptCompletion>();
  auto handler = makeCallback<DocumentScriptAdded>([completion](HRESULT result, LPCWSTR) {
    completion->result = result;
    completion->done = true;
  });
  if (FAILED(webView_->AddScriptToExecuteOnDocumentCreated(toWide(script).c_str(), handler.get())))
    return false;
  return awaitCompletion(completion, kDocumentScriptTimeLimit) && SUCCEEDED(completion->result);
}

Status BrowserControl::navigateToText(std::string_view html) {
  if (!webView_)
    return Status::failure("navigating to the page: the browser control is closed");
  navigation_.expectOwn();
  HRESULT navigated = webView_->NavigateToString(toWide(html).c_str());
  if (SUCCEEDED(navigated))
    return Status::success();
  navigation_.ownFailed();
  return hresultFailure("navigating to the page", navigated);
}

void BrowserControl::evaluateScript(std::string_view script) {
  if (!webView_)
    return;
  auto ignored =
      makeCallback<wv2::ICoreWebView2ExecuteScriptCompletedHandler>([](HRESULT, LPCWSTR) {});
  // Events and answers are fire-and-forget: a page that is gone or busy
  // navigating has nobody left to receive them.
  (void)webView_->ExecuteScript(toWide(script).c_str(), ignored.get());
}

DWORD BrowserControl::close() {
  UINT32 process = 0;
  if (webView_) {
    if (FAILED(webView_->get_BrowserProcessId(&process)))
      process = 0;
  }
  navigationStarting_.remove();
  newWindowRequested_.remove();
  webMessageReceived_.remove();
  // The controller owns the web view: closed explicitly before the last
  // reference goes.
  if (controller_)
    controller_->Close();
  webView_.reset();
  scaleControl_.reset();
  controller_.reset();
  environment_.reset();
  return process;
}

}  // namespace vx
