// The placement applied to a real window under Wine, at the prefix's display
// scale: what the window really gets, frame and all.
#include <windows.h>

#include <algorithm>
#include <doctest/doctest.h>
#include <optional>
#include <string>

#include "host/display_metrics.h"
#include "host/window_class.h"
#include "host/window_placement.h"

namespace {

const SIZE kPage{800, 560};
constexpr DWORD kFixedFrame =
    WS_OVERLAPPEDWINDOW & ~static_cast<DWORD>(WS_THICKFRAME | WS_MAXIMIZEBOX);

// The largest outer size the window may take, as the setup window keeps it.
SIZE allowed{};

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_GETMINMAXINFO) {
    auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
    limits->ptMaxTrackSize.x = std::max(limits->ptMaxTrackSize.x, allowed.cx);
    limits->ptMaxTrackSize.y = std::max(limits->ptMaxTrackSize.y, allowed.cy);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// A hidden window with the setup window's fixed frame, made where the setup
// window is made.
struct PlacedWindow {
  PlacedWindow() {
    // As the program's manifest declares it.
    SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const POINT corner = vx::firstCorner(kPage, true);
    window.reset(CreateWindowExW(0, windowClass.name(), L"placement", kFixedFrame, corner.x,
                                 corner.y, kPage.cx, kPage.cy, nullptr, nullptr,
                                 windowClass.instance(), nullptr));
    REQUIRE(window);
    dpi = vx::windowDpi(window.get());
  }

  RECT outer() const {
    RECT rect{};
    GetWindowRect(window.get(), &rect);
    return rect;
  }
  SIZE client() const {
    RECT rect{};
    GetClientRect(window.get(), &rect);
    return {rect.right, rect.bottom};
  }
  vx::DisplayFacts facts() const { return vx::displayFacts(window.get(), dpi, outer()); }

  // Places the window and checks what it really got: exactly the client
  // area placed, and the outer size the procedure let it have.
  vx::Placement place(const vx::DisplayFacts& display, bool ownScale) {
    const vx::Placement placed = vx::placement(kPage, display, ownScale, std::nullopt);
    vx::placeWindow(window.get(), placed, allowed);
    const SIZE got = client();
    CHECK(got.cx == placed.client.cx);
    CHECK(got.cy == placed.client.cy);
    const RECT now = outer();
    CHECK(allowed.cx == now.right - now.left);
    CHECK(allowed.cy == now.bottom - now.top);
    return placed;
  }

  vx::WindowClass windowClass{procedure, 0, "PlacedWindow", std::nullopt};
  vx::OwnedWindow window;
  UINT dpi = 0;
};

}  // namespace

TEST_CASE("a window placed at the prefix's scale gets exactly the page's scaled client area") {
  PlacedWindow made;
  const vx::DisplayFacts facts = made.facts();
  INFO("dpi ", made.dpi, ", work area ", facts.work.left, ",", facts.work.top, " - ",
       facts.work.right, ",", facts.work.bottom);
  CHECK(facts.dpi == made.dpi);
  CHECK(facts.frame.cx > 0);
  CHECK(facts.frame.cy > 0);
  const vx::Placement placed = made.place(facts, true);
  const RECT outer = made.outer();
  CHECK(outer.left == placed.corner.x);
  CHECK(outer.top == placed.corner.y);
  // Inside the work area wherever the window fits it, and at the display's
  // own scale where that fits (a display of 1280 x 1024 has room up to 150 %).
  const SIZE room{facts.work.right - facts.work.left, facts.work.bottom - facts.work.top};
  if (placed.outer.cx <= room.cx && placed.outer.cy <= room.cy) {
    CHECK(outer.left >= facts.work.left);
    CHECK(outer.top >= facts.work.top);
    CHECK(outer.right <= facts.work.right);
    CHECK(outer.bottom <= facts.work.bottom);
  }
  const SIZE wanted = vx::scaledSize(kPage, vx::displayScale(made.dpi));
  if (wanted.cx + facts.frame.cx <= room.cx && wanted.cy + facts.frame.cy <= room.cy)
    CHECK(placed.scale == vx::displayScale(made.dpi));
}

TEST_CASE("a frame other than foretold still leaves the page exactly its client area") {
  struct Case {
    const char* name;
    SIZE frame;  // what the placement is told the frame adds
  };
  const Case cases[] = {
      {"no frame at all", {0, 0}},
      {"a frame far thicker than drawn", {40, 90}},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.name));
    PlacedWindow made;
    vx::DisplayFacts facts = made.facts();
    facts.frame = c.frame;
    made.place(facts, true);
  }
}

TEST_CASE("a window larger than the screen, at a scale the runtime insists on, keeps its size") {
  PlacedWindow made;
  vx::DisplayFacts facts = made.facts();
  // Four times the DPI of 100 %, far too large for the test screen: the scale is not
  // the window's to lower, so the window outgrows the screen.
  facts.dpi = 4 * USER_DEFAULT_SCREEN_DPI;
  const vx::Placement placed = made.place(facts, false);
  CHECK(placed.client.cx == 3200);
  CHECK(placed.client.cy == 2240);
  // Its caption stays within reach, at the work area's top left.
  const RECT outer = made.outer();
  CHECK(outer.left == facts.work.left);
  CHECK(outer.top == facts.work.top);
}
