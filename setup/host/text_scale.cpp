#include <algorithm>

#include "common/registry.h"
#include "host/text_scale.h"

namespace vx {

namespace {

// The value Windows' Settings writes. The documented reading is
// UISettings.TextScaleFactor, a Windows Runtime class; the value itself
// needs no runtime activation at each placement, and can be set where no
// Settings app exists (Wine).
constexpr const char* kTextScaleValue = "TextScaleFactor";

// The slider's ends; UISettings documents its factor as 1 to 2.25.
constexpr DWORD kSmallestPercent = 100;
constexpr DWORD kLargestPercent = 225;

}  // namespace

double textScaleOf(std::optional<DWORD> percent) {
  if (!percent)
    return 1.0;
  return std::clamp(*percent, kSmallestPercent, kLargestPercent) / 100.0;
}

double userTextScale() {
  RegKey key = openKeyForReading(HKEY_CURRENT_USER, kTextScaleKey);
  return textScaleOf(readDwordValue(key.get(), kTextScaleValue));
}

}  // namespace vx
