#include <algorithm>
#include <cmath>
#include <numeric>

#include "host/window_rules.h"

namespace vx {

bool CloseGate::requestEnd() {
  if (!held_)
    return true;
  deferred_ = true;
  return false;
}

bool CloseGate::hold(bool held) {
  held_ = held;
  if (held_ || !deferred_)
    return false;
  deferred_ = false;
  return true;
}

bool NavigationGate::allow() {
  bool allowed = expected_;
  expected_ = false;
  return allowed;
}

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

}  // namespace vx
