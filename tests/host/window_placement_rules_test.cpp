#include <algorithm>
#include <doctest/doctest.h>
#include <optional>
#include <string>

#include "host/window_placement.h"

namespace {

const SIZE kPage{800, 560};

// Frames as Wine's AdjustWindowRectExForDpi gives them for the fixed frame.
struct Scale {
  const char* name;
  UINT dpi;
  SIZE frame;
};
const Scale kScales[] = {
    {"100 %", 96, {6, 25}},
    {"125 %", 120, {6, 30}},
    {"150 %", 144, {6, 34}},
    {"200 %", 192, {6, 43}},
};

struct Screen {
  const char* name;
  SIZE screen;  // the primary one
  RECT work;
};
const Screen kScreens[] = {
    {"a large screen, the taskbar below", {1920, 1080}, {0, 0, 1920, 1040}},
    {"a taskbar on the left", {1920, 1080}, {48, 0, 1920, 1080}},
    {"a taskbar on top", {1920, 1080}, {0, 40, 1920, 1080}},
    {"a laptop's 1366 x 768, the taskbar below", {1366, 768}, {0, 0, 1366, 728}},
    {"1280 x 800 with the taskbar on the left", {1280, 800}, {62, 0, 1280, 800}},
    {"a screen smaller than the window", {800, 600}, {0, 0, 800, 560}},
    {"a netbook's 1024 x 600 with the taskbar on top", {1024, 600}, {0, 30, 1024, 600}},
};

SIZE roomOf(const RECT& work) {
  return {work.right - work.left, work.bottom - work.top};
}

bool fits(SIZE size, SIZE room) {
  return size.cx <= room.cx && size.cy <= room.cy;
}

// Along one axis: where the centred window lies inside the work area it
// stays centred; otherwise it is at the edge it crossed, or at the low edge
// where it is larger than the area.
LONG expectedAlong(LONG centred, LONG length, LONG low, LONG high) {
  if (length > high - low)
    return low;
  return std::clamp(centred, low, high - length);
}

}  // namespace

// The ends of Windows' Text size slider and a step between.
const double kTextScales[] = {1.0, 1.5, 2.25};

TEST_CASE(
    "a centred window at every display scale, text size and work area: inside, whole, never "
    "negative") {
  for (const Scale& scale : kScales) {
    for (const double text : kTextScales) {
      for (const Screen& screen : kScreens) {
        INFO(scale.name, ", text size ", text, ", on ", screen.name);
        const vx::DisplayFacts display{scale.dpi, scale.frame, screen.work, screen.screen, text};
        const vx::Placement placed = vx::placement(kPage, display, true, std::nullopt);
        const SIZE room = roomOf(screen.work);
        const double wanted = vx::displayScale(scale.dpi) * text;

        // The page keeps exactly 800 x 560 CSS pixels at whichever scale.
        CHECK(placed.client.cx == vx::scaledSize(kPage, placed.scale).cx);
        CHECK(placed.client.cy == vx::scaledSize(kPage, placed.scale).cy);
        CHECK(placed.client.cx / placed.scale == doctest::Approx(800).epsilon(1e-12));
        CHECK(placed.client.cy / placed.scale == doctest::Approx(560).epsilon(1e-12));
        CHECK(placed.outer.cx == placed.client.cx + scale.frame.cx);
        CHECK(placed.outer.cy == placed.client.cy + scale.frame.cy);
        CHECK(placed.client.cx > 0);
        CHECK(placed.client.cy > 0);

        // The display's own scale where the window fits; otherwise lower, but
        // never below the page's own size.
        const SIZE wantedClient = vx::scaledSize(kPage, wanted);
        if (fits({wantedClient.cx + scale.frame.cx, wantedClient.cy + scale.frame.cy}, room)) {
          CHECK(placed.scale == wanted);
        } else {
          // Lowered only as far as it fits, unless the page's own size does
          // not fit either.
          CHECK(placed.scale <= wanted);
          CHECK(placed.scale >= 1.0);
          if (placed.scale > 1.0)
            CHECK(fits(placed.outer, room));
        }

        // Fully inside the work area wherever the window fits it.
        if (fits(placed.outer, room)) {
          CHECK(placed.corner.x >= screen.work.left);
          CHECK(placed.corner.y >= screen.work.top);
          CHECK(placed.corner.x + placed.outer.cx <= screen.work.right);
          CHECK(placed.corner.y + placed.outer.cy <= screen.work.bottom);
        }
        // Centred on the primary screen as far as the work area allows.
        const POINT centred = vx::centredOrigin(screen.screen, placed.client.cx, placed.client.cy);
        CHECK(placed.corner.x ==
              expectedAlong(centred.x, placed.outer.cx, screen.work.left, screen.work.right));
        CHECK(placed.corner.y ==
              expectedAlong(centred.y, placed.outer.cy, screen.work.top, screen.work.bottom));
      }
    }
  }
}

TEST_CASE("where the window goes and how large it is, worked out by hand") {
  struct Case {
    const char* name;
    vx::DisplayFacts display;
    bool ownScale;
    std::optional<POINT> corner;
    double scale;
    SIZE client;
    POINT at;
  };
  const Case cases[] = {
      {"150 %, a taskbar on the left: centred, nothing to move",
       {144, {6, 34}, {48, 0, 1920, 1080}, {1920, 1080}},
       true,
       std::nullopt,
       1.5,
       {1200, 840},
       {360, 120}},
      // (728 - 43) / 7 = 97 steps of 1/80; centred at y 44, moved up to 6.
      {"200 % on 1366 x 768: scaled down to fit, moved up above the taskbar",
       {192, {6, 43}, {0, 0, 1366, 728}, {1366, 768}},
       true,
       std::nullopt,
       97 / 80.0,
       {970, 679},
       {198, 6}},
      {"100 % on a screen smaller than the window: the page's own size, at the top left",
       {96, {6, 25}, {0, 0, 800, 560}, {800, 600}},
       true,
       std::nullopt,
       1.0,
       {800, 560},
       {0, 0}},
      {"a taskbar on top pushes a window that would reach under it down",
       {120, {6, 30}, {0, 60, 1280, 800}, {1280, 800}},
       true,
       std::nullopt,
       1.25,
       {1000, 700},
       {140, 60}},
      // Dragged onto a monitor left of the primary one: the system's
      // suggested corner is kept, the size is that monitor's scale.
      {"a second monitor at negative coordinates, at 150 %: the suggested corner",
       {144, {6, 34}, {-1920, 0, 0, 1040}, {1920, 1080}},
       true,
       POINT{-1500, 100},
       1.5,
       {1200, 840},
       {-1500, 100}},
      {"a second monitor above and left, too small at 200 %: scaled to its room",
       {192, {6, 43}, {-1366, -768, 0, -40}, {1920, 1080}},
       true,
       POINT{-1200, -760},
       97 / 80.0,
       {970, 679},
       {-1200, -760}},
      // The user's text size on top of the display's scale.
      {"text size 150 % at 100 %: the window and page one and a half times as large",
       {96, {6, 25}, {0, 0, 1920, 1040}, {1920, 1080}, 1.5},
       true,
       std::nullopt,
       1.5,
       {1200, 840},
       {360, 120}},
      {"text size 125 % at 150 % on 1920 x 1200: 1.875, room enough",
       {144, {6, 34}, {0, 0, 1920, 1160}, {1920, 1200}, 1.25},
       true,
       std::nullopt,
       1.875,
       {1500, 1050},
       {210, 75}},
      // (1040 - 25) / 7 = 145 steps of 1/80; centred at y 32, moved up to 0.
      {"text size 225 % on 1920 x 1080: lowered until it fits, the caption on the screen",
       {96, {6, 25}, {0, 0, 1920, 1040}, {1920, 1080}, 2.25},
       true,
       std::nullopt,
       145 / 80.0,
       {1450, 1015},
       {235, 0}},
      {"a text size 100 % changes nothing",
       {144, {6, 34}, {48, 0, 1920, 1080}, {1920, 1080}, 1.0},
       true,
       std::nullopt,
       1.5,
       {1200, 840},
       {360, 120}},
      // A runtime that renders at the monitor's scale whatever the host
      // wants: the window follows it, even where it does not fit; the host
      // cannot fold the text size into its scale.
      {"an older runtime at text size 150 % keeps the display's scale alone",
       {96, {6, 25}, {0, 0, 1920, 1040}, {1920, 1080}, 1.5},
       false,
       std::nullopt,
       1.0,
       {800, 560},
       {560, 260}},
      {"an older runtime at 200 % on 1366 x 768 keeps the display's scale",
       {192, {6, 43}, {0, 0, 1366, 728}, {1366, 768}},
       false,
       std::nullopt,
       2.0,
       {1600, 1120},
       {0, 0}},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.name));
    const vx::Placement placed = vx::placement(kPage, c.display, c.ownScale, c.corner);
    CHECK(placed.scale == doctest::Approx(c.scale).epsilon(1e-12));
    CHECK(placed.client.cx == c.client.cx);
    CHECK(placed.client.cy == c.client.cy);
    CHECK(placed.outer.cx == c.client.cx + c.display.frame.cx);
    CHECK(placed.outer.cy == c.client.cy + c.display.frame.cy);
    CHECK(placed.corner.x == c.at.x);
    CHECK(placed.corner.y == c.at.y);
  }
}

TEST_CASE("the outer size is corrected by what the frame really took") {
  struct Case {
    const char* name;
    SIZE outer, got, wanted, matched;
  };
  const Case cases[] = {
      {"the frame as foretold", {1206, 874}, {1200, 840}, {1200, 840}, {1206, 874}},
      // Wine keeps the frame of the DPI the window was made with.
      {"a thinner caption than foretold", {1206, 874}, {1200, 849}, {1200, 840}, {1206, 865}},
      {"a thicker frame than foretold", {806, 585}, {796, 551}, {800, 560}, {810, 594}},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.name));
    const SIZE matched = vx::matchedOuterSize(c.outer, c.got, c.wanted);
    CHECK(matched.cx == c.matched.cx);
    CHECK(matched.cy == c.matched.cy);
  }
}

TEST_CASE("the window is centred by its top-left corner") {
  struct Case {
    SIZE screen;
    int width, height;
    POINT origin;
  };
  const Case cases[] = {
      {{1920, 1080}, 800, 560, {560, 260}}, {{1280, 1024}, 800, 560, {240, 232}},
      {{1366, 768}, 800, 560, {283, 104}},  {{800, 560}, 800, 560, {0, 0}},
      {{640, 480}, 800, 560, {-80, -40}},
  };
  for (const Case& c : cases) {
    INFO(c.screen.cx, "x", c.screen.cy);
    POINT origin = vx::centredOrigin(c.screen, c.width, c.height);
    CHECK(origin.x == c.origin.x);
    CHECK(origin.y == c.origin.y);
  }
}

TEST_CASE("the page's client area is its layout size times the display scale, in whole pixels") {
  struct Case {
    UINT dpi;
    SIZE client;
  };
  const Case cases[] = {
      {96, {800, 560}},     // 100 %: exactly the page's size
      {120, {1000, 700}},   // 125 %
      {144, {1200, 840}},   // 150 %
      {168, {1400, 980}},   // 175 %
      {192, {1600, 1120}},  // 200 %
      {110, {917, 642}},    // a custom 114.58 %: rounded, not cut off
  };
  for (const Case& c : cases) {
    INFO(c.dpi);
    SIZE client = vx::scaledSize({800, 560}, vx::displayScale(c.dpi));
    CHECK(client.cx == c.client.cx);
    CHECK(client.cy == c.client.cy);
  }
}

TEST_CASE("a window too large for the work area gets the largest scale that fits, never below 1") {
  // Frames as Wine's AdjustWindowRectExForDpi gives them for the fixed frame.
  const SIZE frame96{6, 25};
  const SIZE frame144{6, 34};
  const SIZE frame192{6, 43};
  struct Case {
    const char* name;
    double wanted;
    SIZE frame;
    SIZE room;
    double scale;
  };
  const Case cases[] = {
      {"100 % on a large screen", 1.0, frame96, {1920, 1040}, 1.0},
      {"150 % with room to spare", 1.5, frame144, {1920, 1160}, 1.5},
      {"200 % just fitting", 2.0, frame192, {1606, 1163}, 2.0},
      {"200 % one pixel too high", 2.0, frame192, {1606, 1162}, 1.9875},
      {"200 % one pixel too wide", 2.0, frame192, {1605, 1163}, 1.9875},
      // 1280 x 800 at 150 %: (800 - 34) / 7 = 109 steps of 1/80.
      {"1280 x 800 at 150 %", 1.5, frame144, {1280, 800}, 109 / 80.0},
      {"1280 x 760 (a taskbar) at 150 %", 1.5, frame144, {1280, 760}, 103 / 80.0},
      {"1366 x 768 at 150 %", 1.5, frame144, {1366, 768}, 104 / 80.0},
      {"1366 x 728 at 125 %", 1.25, {6, 30}, {1366, 728}, 99 / 80.0},
      {"1024 x 600 at 150 %", 1.5, frame144, {1024, 600}, 1.0},
      {"smaller than the page itself", 1.25, frame96, {800, 500}, 1.0},
      {"a display below 100 % that does not fit", 0.75, frame96, {500, 300}, 0.75},
  };
  for (const Case& c : cases) {
    INFO(c.name);
    const double scale = vx::fittingScale(c.wanted, {800, 560}, c.frame, c.room);
    CHECK(scale == doctest::Approx(c.scale).epsilon(1e-12));
    const SIZE client = vx::scaledSize({800, 560}, scale);
    // 800 x 560 CSS pixels exactly: the scale divides back without a rest.
    CHECK(client.cx / scale == doctest::Approx(800).epsilon(1e-12));
    CHECK(client.cy / scale == doctest::Approx(560).epsilon(1e-12));
    if (scale > 1.0 && scale < c.wanted) {
      // The largest: the next step up no longer fits.
      CHECK(client.cx + c.frame.cx <= c.room.cx);
      CHECK(client.cy + c.frame.cy <= c.room.cy);
      const SIZE larger = vx::scaledSize({800, 560}, scale + 1 / 80.0);
      CHECK((larger.cx + c.frame.cx > c.room.cx || larger.cy + c.frame.cy > c.room.cy));
    }
  }
}

TEST_CASE("a window is moved only as far as needed to lie inside the work area") {
  struct Case {
    const char* name;
    POINT origin;
    SIZE size;
    POINT kept;
  };
  const RECT area{0, 0, 1280, 760};  // a taskbar below
  const Case cases[] = {
      {"inside already", {240, 100}, {806, 585}, {240, 100}},
      {"below the bottom", {95, 18}, {1096, 797}, {95, 0}},  // 1280 x 800 at 150 %, taskbar
      {"right of the edge", {600, 10}, {806, 585}, {474, 10}},
      {"left of and above the area", {-80, -40}, {806, 585}, {0, 0}},
      {"larger than the area", {-50, -20}, {1300, 900}, {0, 0}},
  };
  for (const Case& c : cases) {
    INFO(c.name);
    const POINT kept = vx::keptInside(c.origin, c.size, area);
    CHECK(kept.x == c.kept.x);
    CHECK(kept.y == c.kept.y);
  }
  // A work area that does not start at the screen's corner (a taskbar on
  // the left or on top, a second monitor).
  const POINT shifted = vx::keptInside({-10, -10}, {806, 585}, RECT{48, 30, 1920, 1080});
  CHECK(shifted.x == 48);
  CHECK(shifted.y == 30);
}
