#include <windows.h>

#include "support/fakes/webview2_runtime/clock.h"

namespace vx::fake_webview2 {

namespace {

// FILETIME counts 100 ns steps from 1601; this many lie before 1970.
constexpr double kEpochDifference = 116444736000000000.0;

double epochMs(const FILETIME& time) {
  ULARGE_INTEGER value;
  value.LowPart = time.dwLowDateTime;
  value.HighPart = time.dwHighDateTime;
  return (static_cast<double>(value.QuadPart) - kEpochDifference) / 10000.0;
}

nlohmann::ordered_json loaded;

}  // namespace

nlohmann::ordered_json clockReading() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return {{"epochMs", epochMs(now)},
          {"qpcMs", static_cast<double>(counter.QuadPart) * 1000.0 /
                        static_cast<double>(frequency.QuadPart)}};
}

double processStartEpochMs() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
    return 0;
  return epochMs(created);
}

void noteLoaded() {
  loaded = clockReading();
}

nlohmann::ordered_json loadedReading() {
  return loaded;
}

}  // namespace vx::fake_webview2
