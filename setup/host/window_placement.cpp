#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "host/display_metrics.h"
#include "host/text_scale.h"
#include "host/window_placement.h"

namespace vx {

POINT centredOrigin(SIZE screen, int width, int height) {
  return {(screen.cx - width) / 2, (screen.cy - height) / 2};
}

double displayScale(UINT dpi) {
  return dpi / 96.0;
}

SIZE scaledSize(SIZE layout, double scale) {
  return {std::lround(layout.cx * scale), std::lround(layout.cy * scale)};
}

double fittingScale(double wanted, SIZE layout, SIZE frame, SIZE room) {
  const SIZE wantedSize = scaledSize(layout, wanted);
  if (wantedSize.cx + frame.cx <= room.cx && wantedSize.cy + frame.cy <= room.cy)
    return wanted;
  if (layout.cx <= 0 || layout.cy <= 0)
    return std::min(wanted, 1.0);
  // At a scale of k / steps the page is k * (layout / steps) pixels each
  // way, whole numbers since steps divides both sides.
  const long steps = std::gcd(layout.cx, layout.cy);
  const long across = (room.cx - frame.cx) / (layout.cx / steps);
  const long down = (room.cy - frame.cy) / (layout.cy / steps);
  const double fitting = static_cast<double>(std::min(across, down)) / steps;
  // Never smaller than the page's own size, unless the display itself is.
  return std::max(std::min(wanted, 1.0), std::min(wanted, fitting));
}

POINT keptInside(POINT origin, SIZE size, const RECT& area) {
  auto along = [](LONG at, LONG length, LONG low, LONG high) {
    return std::max(low, std::min(at, high - length));
  };
  return {along(origin.x, size.cx, area.left, area.right),
          along(origin.y, size.cy, area.top, area.bottom)};
}

double wantedScale(const DisplayFacts& display, bool ownScale) {
  const double scale = displayScale(display.dpi);
  return ownScale ? scale * display.textScale : scale;
}

Placement placement(SIZE layout, const DisplayFacts& display, bool ownScale,
                    std::optional<POINT> corner) {
  const SIZE room{display.work.right - display.work.left, display.work.bottom - display.work.top};
  const double wanted = wantedScale(display, ownScale);
  Placement placed;
  placed.scale = ownScale ? fittingScale(wanted, layout, display.frame, room) : wanted;
  placed.client = scaledSize(layout, placed.scale);
  placed.outer = {placed.client.cx + display.frame.cx, placed.client.cy + display.frame.cy};
  placed.corner =
      corner ? *corner
             : keptInside(centredOrigin(display.screen, placed.client.cx, placed.client.cy),
                          placed.outer, display.work);
  return placed;
}

SIZE matchedOuterSize(SIZE outer, SIZE got, SIZE wanted) {
  return {outer.cx + wanted.cx - got.cx, outer.cy + wanted.cy - got.cy};
}

POINT firstCorner(SIZE layout, bool centred) {
  if (!centred)
    return {CW_USEDEFAULT, CW_USEDEFAULT};
  return centredOrigin(primaryScreenSize(), layout.cx, layout.cy);
}

DisplayFacts displayFacts(HWND window, UINT dpi, const RECT& reference) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  return {dpi, frameSize(style, exStyle, dpi), workAreaNear(reference), primaryScreenSize(),
          userTextScale()};
}

void placeWindow(HWND window, const Placement& placed, SIZE& allowed) {
  // SWP_FRAMECHANGED applies a style that changed since the window was made.
  allowed = placed.outer;
  SetWindowPos(window, nullptr, placed.corner.x, placed.corner.y, placed.outer.cx, placed.outer.cy,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // A system may draw another frame than AdjustWindowRectExForDpi foretold
  // (Wine keeps the frame of the DPI a window was made with); the page must
  // still get exactly its client area.
  RECT got{};
  GetClientRect(window, &got);
  if (got.right == placed.client.cx && got.bottom == placed.client.cy)
    return;
  RECT outer{};
  GetWindowRect(window, &outer);
  allowed = matchedOuterSize({outer.right - outer.left, outer.bottom - outer.top},
                             {got.right, got.bottom}, placed.client);
  SetWindowPos(window, nullptr, 0, 0, allowed.cx, allowed.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

RECT windowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

}  // namespace

void WindowSizing::made(HWND window, bool centred) {
  dpi_ = windowDpi(window);
  fitInPlace(window, centred);
}

void WindowSizing::leaveScaleToPage(HWND window, bool centred) {
  ownScale_ = false;
  if (scale_ != displayScale(dpi_))
    fitInPlace(window, centred);
}

void WindowSizing::resize(HWND window, SIZE layout) {
  layout_ = layout;
  const RECT now = windowRect(window);
  fit(window, now, POINT{now.left, now.top});
}

void WindowSizing::dpiChanged(HWND window, UINT dpi, const RECT& suggested) {
  dpi_ = dpi;
  fit(window, suggested, POINT{suggested.left, suggested.top});
}

void WindowSizing::textScaleChanged(HWND window) {
  if (!ownScale_)
    return;
  const RECT now = windowRect(window);
  const DisplayFacts display = displayFacts(window, dpi_, now);
  Placement placed = placement(layout_, display, ownScale_, POINT{now.left, now.top});
  // Another value of the key changed, or a text size the room cannot take.
  if (placed.scale == scale_)
    return;
  placed.corner = keptInside(placed.corner, placed.outer, display.work);
  apply(window, placed);
}

void WindowSizing::allowSize(MINMAXINFO& limits) const {
  limits.ptMaxTrackSize.x = std::max(limits.ptMaxTrackSize.x, outerSize_.cx);
  limits.ptMaxTrackSize.y = std::max(limits.ptMaxTrackSize.y, outerSize_.cy);
}

// Sizes the window for the page at the current DPI, on the monitor that
// `reference` lies on: the top-left corner at `corner`, or centred on the
// primary screen and kept inside the work area.
void WindowSizing::fit(HWND window, const RECT& reference, std::optional<POINT> corner) {
  apply(window, placement(layout_, displayFacts(window, dpi_, reference), ownScale_, corner));
}

void WindowSizing::fitInPlace(HWND window, bool centred) {
  const RECT now = windowRect(window);
  fit(window, now, centred ? std::nullopt : std::optional<POINT>(POINT{now.left, now.top}));
}

void WindowSizing::apply(HWND window, const Placement& placed) {
  scale_ = placed.scale;
  // The page gets its new scale before its new size: between the two it is
  // briefly laid out at another size either way.
  if (ownScale_ && rescalePage_)
    rescalePage_(scale_);
  placeWindow(window, placed, outerSize_);
}

}  // namespace vx
