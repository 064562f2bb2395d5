#include "host/message_pump.h"

namespace vx {

namespace {

using Clock = std::chrono::steady_clock;

// Dispatches what is queued; false once WM_QUIT came (and was posted again).
bool dispatchQueued(const std::function<bool()>& done) {
  MSG message;
  while (!done() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

DWORD millisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<DWORD>(left) : 0;
}

bool pump(HANDLE object, const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  const DWORD count = object ? 1 : 0;
  for (;;) {
    if (!dispatchQueued(done))
      return false;
    if (done())
      return true;
    DWORD left = millisecondsLeft(deadline);
    if (left == 0)
      return false;
    DWORD woke = MsgWaitForMultipleObjectsEx(count, object ? &object : nullptr, left, QS_ALLINPUT,
                                             MWMO_INPUTAVAILABLE);
    if (woke == WAIT_FAILED)
      return false;
  }
}

}  // namespace

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return pump(nullptr, done, limit);
}

bool pumpUntilSignalled(HANDLE object, std::chrono::milliseconds limit) {
  return pump(
      object, [object] { return WaitForSingleObject(object, 0) == WAIT_OBJECT_0; }, limit);
}

}  // namespace vx
