#pragma once
// Where the window goes and how large it is at a display scale. The
// decisions are plain arithmetic over what the system says about the display
// (DisplayFacts); only firstCorner, displayFacts and placeWindow ask or tell
// the system, and WindowSizing, which keeps a window placed as its display
// and the user's text size change.
#include <windows.h>

#include <functional>
#include <optional>
#include <utility>

namespace vx {

// The top-left corner that centres a width x height window on a screen of
// the given size: half the difference, which may be negative.
POINT centredOrigin(SIZE screen, int width, int height);

// The scale of a display of `dpi` dots per inch; 96 is 100 %.
double displayScale(UINT dpi);

// A page laid out in `layout` CSS pixels, shown at `scale`: its size in
// whole device pixels.
SIZE scaledSize(SIZE layout, double scale);

// The scale at which a window shows its page of `layout` CSS pixels: the
// display's `wanted` scale where the window (the scaled page and the `frame`,
// the width and height its frame adds) fits into `room`, the size of the
// work area. Otherwise the largest scale at which it fits, never below 1, in
// steps that keep the page's width and height whole device pixels (1/80 for
// 800 x 560), so that the page gets exactly its layout size in CSS pixels.
double fittingScale(double wanted, SIZE layout, SIZE frame, SIZE room);

// The top-left corner of a window of `size` moved from `origin` as little as
// needed to lie inside `area`; where the window is larger than the area, at
// the area's left or top edge, so that its caption stays within reach.
POINT keptInside(POINT origin, SIZE size, const RECT& area);

// What the system says about the display a window is placed on.
struct DisplayFacts {
  UINT dpi = USER_DEFAULT_SCREEN_DPI;  // the window's
  SIZE frame{};                        // what the window's frame adds at that DPI
  RECT work{};                         // the work area of the monitor it is placed on
  SIZE screen{};                       // the primary screen, where a new window is centred
  double textScale = 1;                // the user's text size, 1 to 2.25
};

// The scale a page would be shown at, before the room decides: where the
// scale is the window's to choose (`ownScale`), the display's times the
// user's text size; otherwise the display's alone, which is what a runtime
// that renders at its monitor's scale does.
double wantedScale(const DisplayFacts& display, bool ownScale);

// Where a window goes and how large it is.
struct Placement {
  double scale = 1;  // the page's: its client area is its layout size times this
  SIZE client{};
  SIZE outer{};  // client and frame
  POINT corner{};
};

// The placement of a window showing a page of `layout` CSS pixels. Where the
// scale is the window's to choose (`ownScale`), it is the wanted one (the
// display's times the text size), lowered until the window fits the work
// area; otherwise the display's, whatever the room. At `corner` when given (the place the system
// suggests for a new DPI, or where the window already is); otherwise its client area is centred on
// the primary screen and the window moved only as far as needed to lie
// inside the work area.
Placement placement(SIZE layout, const DisplayFacts& display, bool ownScale,
                    std::optional<POINT> corner);

// The outer size that gives a window `wanted` as its client area, when at
// `outer` it got `got`: a system may draw another frame than it foretold.
SIZE matchedOuterSize(SIZE outer, SIZE got, SIZE wanted);

// Where a window of `layout` CSS pixels is first made, hidden: centred on
// the primary screen, so that it is made on that screen and with its DPI; or
// wherever the system puts new windows.
POINT firstCorner(SIZE layout, bool centred);

// What the system says about the display for `window` at `dpi`, placed on
// the monitor that `reference` lies on most: the frame its current styles
// take at that DPI (AdjustWindowRectExForDpi, or AdjustWindowRectEx on a
// system without it), that monitor's work area, the primary screen and the
// user's text size.
DisplayFacts displayFacts(HWND window, UINT dpi, const RECT& reference);

// Moves and sizes `window` as `placed` says, then corrects its outer size
// until the client area is exactly `placed.client`. `allowed` is set to each
// outer size before the window is given it: the window procedure reads it
// while the system asks for the window's largest size (WM_GETMINMAXINFO).
void placeWindow(HWND window, const Placement& placed, SIZE& allowed);

// One window's size and place, kept for its page as the display's scale and
// the user's text size change: the page's size in CSS pixels, the window's
// DPI as the system last told it, the scale the window was sized for and the
// outer size it was last given. Called on the window's thread only.
class WindowSizing {
 public:
  // Before the window gets a new size at a new scale, `rescalePage` gives
  // the page that scale; it is called only while the scale is the window's
  // to set.
  WindowSizing(SIZE layout, std::function<void(double scale)> rescalePage)
      : layout_(layout), rescalePage_(std::move(rescalePage)) {}

  SIZE layout() const { return layout_; }
  // The scale the window was sized for, the page's too.
  double scale() const { return scale_; }

  // The window has been made: its first size and place at its DPI, where it
  // is or, when `centred`, centred on the primary screen.
  void made(HWND window, bool centred);
  // The page renders at its monitor's scale whatever the window wants (an
  // older runtime): the window follows that scale from now on, even where
  // that is too large for a small screen.
  void leaveScaleToPage(HWND window, bool centred);
  // A page of `layout` CSS pixels from now on, the top-left corner kept.
  void resize(HWND window, SIZE layout);
  // The window moved to a monitor of another scale, or the scale changed
  // (WM_DPICHANGED): the place the system suggests, the size for `dpi`.
  void dpiChanged(HWND window, UINT dpi, const RECT& suggested);
  // The user's text size may have changed: the window is resized for it
  // where it is, and moved only as far as needed to stay inside the work
  // area.
  void textScaleChanged(HWND window);
  // The system keeps a window within the screen's size unless told
  // otherwise (WM_GETMINMAXINFO); the scale of a page that renders at its
  // monitor's may need more.
  void allowSize(MINMAXINFO& limits) const;

 private:
  void fit(HWND window, const RECT& reference, std::optional<POINT> corner);
  void fitInPlace(HWND window, bool centred);
  void apply(HWND window, const Placement& placed);

  SIZE layout_;
  std::function<void(double scale)> rescalePage_;
  UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
  double scale_ = 1;
  SIZE outerSize_{};
  // The scale is the window's to set; until the page exists the window is
  // sized as if it were.
  bool ownScale_ = true;
};

}  // namespace vx
