#pragma once
// The controller (versions 1 to 4): the control's place in the host's window,
// its focus and visibility, its scale, and Close, which lets go of every
// handler, ends the browser process a moment later and makes every further
// call fail.
//
// The scale as the real runtime has it: the rasterization scale starts at
// the parent window's monitor's (its DPI / 96) times the user's text size
// (HKCU\Software\Microsoft\Accessibility, TextScaleFactor, in percent) and
// follows the monitor while ShouldDetectMonitorScaleChanges is TRUE, raising
// RasterizationScaleChanged; the host may put its own. Bounds are device pixels, or with BoundsMode
// 1 pixels multiplied by the scale. The page is laid out in the control's device size divided by
// scale and zoom, and drawn at that many device pixels per CSS pixel.
#include <windows.h>

#include <memory>
#include <optional>

#include "support/fakes/webview2_runtime/handler_list.h"
#include "support/fakes/webview2_runtime/runtime_object.h"
#include "support/fakes/webview2_runtime/session.h"
#include "support/fakes/webview2_runtime/view_window.h"
#include "support/fakes/webview2_runtime/web_view.h"
#include "support/fakes/webview2_runtime/webview2_abi.h"

namespace vx::fake_webview2 {

class ControllerObject final
    : public RuntimeObject<abi::Controller4, abi::kIidController, abi::kIidController2,
                           abi::kIidController3, abi::kIidController4> {
 public:
  // Null when the parent is not a window.
  static ComPtr<ControllerObject> create(HWND parent);
  ~ControllerObject() override;

  // The newest open controller, for the harness's commands; or null.
  static ControllerObject* current();
  HWND parent() const { return parent_; }
  HWND view() const { return view_ ? view_->handle() : nullptr; }
  void show(Frame frame);
  // Controllers that were made and never closed, for the report.
  static int openCount();

  // The monitor's DPI changed to `dpi` (the window was dragged to another
  // monitor, or the user changed the scale): the parent gets WM_DPICHANGED
  // with a rectangle at `corner` (by default its own top-left corner) scaled
  // for the new DPI, and the control follows where it detects changes.
  void monitorDpiChanged(UINT dpi, std::optional<POINT> corner);
  // The scale as the runtime holds it, for the harness's questions.
  Json scaleFacts() const;

  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override;
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override;
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* factor) override;
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double factor) override;
  HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double factor) override;
  HRESULT STDMETHODCALLTYPE MoveFocus(int reason) override;
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override;
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) override;
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(abi::WebView** webView) override;
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(abi::Color* color) override;
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(abi::Color color) override;
  HRESULT STDMETHODCALLTYPE get_RasterizationScale(double* scale) override;
  HRESULT STDMETHODCALLTYPE put_RasterizationScale(double scale) override;
  HRESULT STDMETHODCALLTYPE get_ShouldDetectMonitorScaleChanges(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_ShouldDetectMonitorScaleChanges(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_BoundsMode(int* mode) override;
  HRESULT STDMETHODCALLTYPE put_BoundsMode(int mode) override;
  HRESULT STDMETHODCALLTYPE get_AllowExternalDrop(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL value) override;

#define VX_TEST_RUNTIME_EVENT(name, Handler, list, admitted)                                 \
  HRESULT STDMETHODCALLTYPE add_##name(Handler* handler, abi::EventRegistrationToken* token) \
      override {                                                                             \
    if (HRESULT hr = session_->admitted("add_" #name); FAILED(hr))                           \
      return hr;                                                                             \
    return list.add(handler, token);                                                         \
  }                                                                                          \
  HRESULT STDMETHODCALLTYPE remove_##name(abi::EventRegistrationToken token) override {      \
    if (HRESULT hr = session_->admitted("remove_" #name); FAILED(hr))                        \
      return hr;                                                                             \
    return list.remove(token);                                                               \
  }
  VX_TEST_RUNTIME_EVENT(ZoomFactorChanged, IUnknown, zoomFactorChanged_, admit)
  VX_TEST_RUNTIME_EVENT(MoveFocusRequested, IUnknown, moveFocusRequested_, admit)
  VX_TEST_RUNTIME_EVENT(GotFocus, abi::FocusChangedHandler, gotFocus_, admit)
  VX_TEST_RUNTIME_EVENT(LostFocus, abi::FocusChangedHandler, lostFocus_, admit)
  VX_TEST_RUNTIME_EVENT(AcceleratorKeyPressed, IUnknown, acceleratorKeyPressed_, admit)
  VX_TEST_RUNTIME_EVENT(RasterizationScaleChanged, abi::RasterizationScaleChangedHandler,
                        rasterizationScaleChanged_, admitNewer)
#undef VX_TEST_RUNTIME_EVENT

 private:
  explicit ControllerObject(HWND parent);
  void focusChanged(bool focused);
  // The view's device rectangle and the page's viewport, from the bounds,
  // the bounds mode, the scale and the zoom.
  void updateView();
  double pixelsPerCssPixel() const {
    return scale_ * zoom_;
  }

  std::shared_ptr<Session> session_ = std::make_shared<Session>();
  HWND parent_;
  std::unique_ptr<ViewWindow> view_;
  ComPtr<WebViewObject> webView_;
  RECT bounds_ = {};
  bool visible_ = true;
  double zoom_ = 1.0;
  UINT monitorDpi_ = USER_DEFAULT_SCREEN_DPI;
  double textScale_ = 1.0;  // the user's, as it was when the controller was made
  double scale_ = 1.0;
  bool detectScale_ = true;
  int boundsMode_ = 0;
  bool externalDrop_ = true;
  abi::Color background_ = {255, 255, 255, 255};
  HandlerList<IUnknown> zoomFactorChanged_{"ZoomFactorChanged"};
  HandlerList<IUnknown> moveFocusRequested_{"MoveFocusRequested"};
  HandlerList<abi::FocusChangedHandler> gotFocus_{"GotFocus"};
  HandlerList<abi::FocusChangedHandler> lostFocus_{"LostFocus"};
  HandlerList<IUnknown> acceleratorKeyPressed_{"AcceleratorKeyPressed"};
  HandlerList<abi::RasterizationScaleChangedHandler> rasterizationScaleChanged_{
      "RasterizationScaleChanged"};
};

}  // namespace vx::fake_webview2
