#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>

#include "support/fakes/webview2_runtime/browser_process.h"
#include "support/fakes/webview2_runtime/controller.h"
#include "support/fakes/webview2_runtime/runtime.h"
#include "support/fakes/webview2_runtime/window_facts.h"

namespace vx::fake_webview2 {

namespace {

ControllerObject* newest = nullptr;
std::atomic<int> open{0};
std::set<ControllerObject*> live;  // touched on the runtime's thread only

// The user's text size as Windows keeps it (percent, 100 to 225), which the
// runtime folds into its rasterization scale; 1 where none is kept.
double userTextScale() {
  DWORD percent = 0;
  DWORD size = sizeof percent;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Accessibility", L"TextScaleFactor",
                   RRF_RT_REG_DWORD, nullptr, &percent, &size) != ERROR_SUCCESS)
    return 1.0;
  return std::clamp<DWORD>(percent, 100, 225) / 100.0;
}

Json rectangle(const RECT& r) {
  return {{"left", r.left}, {"top", r.top}, {"right", r.right}, {"bottom", r.bottom}};
}

template <class T>
HRESULT give(T value, T* out) {
  if (!out)
    return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

ControllerObject::ControllerObject(HWND parent) : RuntimeObject("controller"), parent_(parent) {
  live.insert(this);
}

ComPtr<ControllerObject> ControllerObject::create(HWND parent) {
  if (!IsWindow(parent))
    return {};
  ComPtr<ControllerObject> controller;
  *controller.put() = new ControllerObject(parent);
  ControllerObject* self = controller.get();
  // The parent's monitor's scale times the user's text size, as the real
  // runtime starts with.
  if (UINT dpi = GetDpiForWindow(parent); dpi != 0)
    controller->monitorDpi_ = dpi;
  controller->textScale_ = userTextScale();
  controller->scale_ = controller->monitorDpi_ / 96.0 * controller->textScale_;
  ViewEvents events;
  events.focusChanged = [self](bool focused) { self->focusChanged(focused); };
  // The view's device pixels, as the page's CSS pixels.
  events.mouse = [self](const char* action, int x, int y) {
    const double ratio = self->pixelsPerCssPixel();
    send({{"type", "mouse"}, {"action", action}, {"x", x / ratio}, {"y", y / ratio}});
  };
  controller->view_ = ViewWindow::create(parent, std::move(events));
  if (!controller->view_)
    return {};
  controller->webView_ = make<WebViewObject>(controller->session_);
  ++open;
  newest = self;
  return controller;
}

ControllerObject::~ControllerObject() {
  live.erase(this);
  if (newest == this)
    newest = nullptr;
  if (!session_->closed && webView_) {
    // Released without Close: the real control closes itself; the report
    // still counts it as never closed.
    webView_->closeDown();
    session_->closed = true;
  }
}

ControllerObject* ControllerObject::current() {
  return newest && !newest->session_->closed ? newest : nullptr;
}

int ControllerObject::openCount() {
  return open;
}

void ControllerObject::show(Frame frame) {
  if (view_)
    view_->show(std::move(frame));
}

// The focus moves inside a Windows call (SetFocus); the host hears of it
// later, from its message loop.
void ControllerObject::focusChanged(bool focused) {
  post([this, focused] {
    if (!live.count(this) || session_->closed)
      return;
    record("focus", {{"focused", focused}});
    for (auto& handler : (focused ? gotFocus_ : lostFocus_).snapshot())
      handler->Invoke(this, nullptr);
  });
}

HRESULT ControllerObject::get_IsVisible(BOOL* visible) {
  if (HRESULT hr = session_->admit("get_IsVisible"); FAILED(hr))
    return hr;
  return give<BOOL>(visible_, visible);
}

HRESULT ControllerObject::put_IsVisible(BOOL visible) {
  if (HRESULT hr = session_->admit("put_IsVisible"); FAILED(hr))
    return hr;
  visible_ = visible != FALSE;
  view_->setVisible(visible_);
  record("isVisible", {{"value", visible_}});
  return S_OK;
}

HRESULT ControllerObject::get_Bounds(RECT* bounds) {
  if (HRESULT hr = session_->admit("get_Bounds"); FAILED(hr))
    return hr;
  return give(bounds_, bounds);
}

HRESULT ControllerObject::put_Bounds(RECT bounds) {
  if (HRESULT hr = session_->admit("put_Bounds"); FAILED(hr))
    return hr;
  bounds_ = bounds;
  record("bounds", rectangle(bounds));
  updateView();
  return S_OK;
}

void ControllerObject::updateView() {
  RECT device = bounds_;
  if (boundsMode_ == 1) {
    auto scaled = [this](LONG v) { return static_cast<LONG>(std::lround(v * scale_)); };
    device = {scaled(bounds_.left), scaled(bounds_.top), scaled(bounds_.right),
              scaled(bounds_.bottom)};
  }
  if (view_)
    view_->setBounds(device);
  const double ratio = pixelsPerCssPixel();
  send({{"type", "viewport"},
        {"width", std::lround((device.right - device.left) / ratio)},
        {"height", std::lround((device.bottom - device.top) / ratio)},
        {"deviceScaleFactor", ratio}});
}

void ControllerObject::monitorDpiChanged(UINT dpi, std::optional<POINT> corner) {
  const double ratio = static_cast<double>(dpi) / monitorDpi_;
  monitorDpi_ = dpi;
  RECT now{};
  GetWindowRect(parent_, &now);
  const POINT at = corner.value_or(POINT{now.left, now.top});
  RECT suggested{at.x, at.y, at.x + std::lround((now.right - now.left) * ratio),
                 at.y + std::lround((now.bottom - now.top) * ratio)};
  record("dpiChanged", {{"dpi", dpi}, {"suggested", rectangle(suggested)}});
  SendMessageW(parent_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  const double monitorScale = dpi / 96.0 * textScale_;
  if (session_->closed || !detectScale_ || scale_ == monitorScale)
    return;
  scale_ = monitorScale;
  updateView();
  record("rasterizationScaleChanged", {{"value", scale_}});
  for (auto& handler : rasterizationScaleChanged_.snapshot())
    handler->Invoke(this, nullptr);
}

Json ControllerObject::scaleFacts() const {
  return {{"rasterizationScale", scale_}, {"shouldDetectMonitorScaleChanges", detectScale_},
          {"boundsMode", boundsMode_},    {"zoomFactor", zoom_},
          {"monitorDpi", monitorDpi_},    {"textScale", textScale_},
          {"bounds", rectangle(bounds_)}};
}

HRESULT ControllerObject::get_ZoomFactor(double* factor) {
  if (HRESULT hr = session_->admit("get_ZoomFactor"); FAILED(hr))
    return hr;
  return give(zoom_, factor);
}

HRESULT ControllerObject::put_ZoomFactor(double factor) {
  if (HRESULT hr = session_->admit("put_ZoomFactor"); FAILED(hr))
    return hr;
  if (factor <= 0)
    return E_INVALIDARG;
  zoom_ = factor;
  record("zoomFactor", {{"value", factor}});
  updateView();
  return S_OK;
}

HRESULT ControllerObject::SetBoundsAndZoomFactor(RECT bounds, double factor) {
  if (HRESULT hr = put_Bounds(bounds); FAILED(hr))
    return hr;
  return put_ZoomFactor(factor);
}

// Programmatic (0), next (1) or previous (2); the control takes the focus.
HRESULT ControllerObject::MoveFocus(int reason) {
  if (HRESULT hr = session_->admit("MoveFocus"); FAILED(hr))
    return hr;
  record("moveFocus", {{"reason", reason}});
  if (reason < 0 || reason > 2)
    return E_INVALIDARG;
  SetFocus(view_->handle());
  send({{"type", "focus"}});
  return S_OK;
}

HRESULT ControllerObject::get_ParentWindow(HWND* parent) {
  if (HRESULT hr = session_->admit("get_ParentWindow"); FAILED(hr))
    return hr;
  return give(parent_, parent);
}

HRESULT ControllerObject::put_ParentWindow(HWND parent) {
  if (HRESULT hr = session_->admit("put_ParentWindow"); FAILED(hr))
    return hr;
  parent_ = parent;
  view_->setParent(parent);
  record("parentWindow", windowFacts(parent, view()));
  return S_OK;
}

HRESULT ControllerObject::NotifyParentWindowPositionChanged() {
  if (HRESULT hr = session_->admit("NotifyParentWindowPositionChanged"); FAILED(hr))
    return hr;
  record("parentWindowPositionChanged");
  return S_OK;
}

HRESULT ControllerObject::Close() {
  if (HRESULT hr = session_->admit("Close"); FAILED(hr))
    return hr;
  record("close", {{"window", windowFacts(parent_, view())}});
  session_->closed = true;
  webView_->closeDown();
  for (auto* list : {&zoomFactorChanged_, &moveFocusRequested_, &acceleratorKeyPressed_})
    list->clear();
  rasterizationScaleChanged_.clear();
  gotFocus_.clear();
  lostFocus_.clear();
  view_.reset();
  if (--open == 0)
    releaseBrowserProcess();
  send({{"type", "closed"}});
  return S_OK;
}

HRESULT ControllerObject::get_CoreWebView2(abi::WebView** webView) {
  if (HRESULT hr = session_->admit("get_CoreWebView2"); FAILED(hr))
    return hr;
  if (!webView)
    return E_POINTER;
  webView_->AddRef();
  *webView = webView_.get();
  return S_OK;
}

HRESULT ControllerObject::get_DefaultBackgroundColor(abi::Color* color) {
  if (HRESULT hr = session_->admitNewer("get_DefaultBackgroundColor"); FAILED(hr))
    return hr;
  return give(background_, color);
}

HRESULT ControllerObject::put_DefaultBackgroundColor(abi::Color color) {
  if (HRESULT hr = session_->admitNewer("put_DefaultBackgroundColor"); FAILED(hr))
    return hr;
  background_ = color;
  view_->setBackground(color);
  record("defaultBackgroundColor",
         {{"a", color.a}, {"r", color.r}, {"g", color.g}, {"b", color.b}});
  return S_OK;
}

HRESULT ControllerObject::get_RasterizationScale(double* scale) {
  if (HRESULT hr = session_->admitNewer("get_RasterizationScale"); FAILED(hr))
    return hr;
  return give(scale_, scale);
}

HRESULT ControllerObject::put_RasterizationScale(double scale) {
  if (HRESULT hr = session_->admitNewer("put_RasterizationScale"); FAILED(hr))
    return hr;
  record("rasterizationScale", {{"value", scale}});
  if (scale <= 0)
    return E_INVALIDARG;
  scale_ = scale;
  updateView();
  return S_OK;
}

HRESULT ControllerObject::get_ShouldDetectMonitorScaleChanges(BOOL* value) {
  if (HRESULT hr = session_->admitNewer("get_ShouldDetectMonitorScaleChanges"); FAILED(hr))
    return hr;
  return give<BOOL>(detectScale_, value);
}

HRESULT ControllerObject::put_ShouldDetectMonitorScaleChanges(BOOL value) {
  if (HRESULT hr = session_->admitNewer("put_ShouldDetectMonitorScaleChanges"); FAILED(hr))
    return hr;
  detectScale_ = value != FALSE;
  record("shouldDetectMonitorScaleChanges", {{"value", detectScale_}});
  return S_OK;
}

HRESULT ControllerObject::get_BoundsMode(int* mode) {
  if (HRESULT hr = session_->admitNewer("get_BoundsMode"); FAILED(hr))
    return hr;
  return give(boundsMode_, mode);
}

HRESULT ControllerObject::put_BoundsMode(int mode) {
  if (HRESULT hr = session_->admitNewer("put_BoundsMode"); FAILED(hr))
    return hr;
  record("boundsMode", {{"value", mode}});
  if (mode != 0 && mode != 1)
    return E_INVALIDARG;
  boundsMode_ = mode;
  updateView();
  return S_OK;
}

HRESULT ControllerObject::get_AllowExternalDrop(BOOL* value) {
  if (HRESULT hr = session_->admitNewer("get_AllowExternalDrop"); FAILED(hr))
    return hr;
  return give<BOOL>(externalDrop_, value);
}

HRESULT ControllerObject::put_AllowExternalDrop(BOOL value) {
  if (HRESULT hr = session_->admitNewer("put_AllowExternalDrop"); FAILED(hr))
    return hr;
  externalDrop_ = value != FALSE;
  record("allowExternalDrop", {{"value", externalDrop_}});
  return S_OK;
}

}  // namespace vx::fake_webview2
