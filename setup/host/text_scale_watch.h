#pragma once
// Tells when the user's text size may have changed. Windows sends a running
// window no message for it (its documented notice is the Windows Runtime's
// UISettings.TextScaleFactorChanged), so the key where Windows keeps it is
// watched: any change of its values, or, while it does not exist yet, any
// key made beside it.
#include <windows.h>

#include <functional>

#include "common/handles.h"

namespace vx {

class TextScaleWatch {
 public:
  // Starts watching; `changed` is called on a thread of the system's pool
  // after each change, and must only post work elsewhere. Call from a thread
  // that lives as long as the watch (the window's): a watch is tied to the
  // thread that asked for it. Watches nothing where the key cannot be read.
  explicit TextScaleWatch(std::function<void()> changed);
  TextScaleWatch(const TextScaleWatch&) = delete;
  TextScaleWatch& operator=(const TextScaleWatch&) = delete;
  // Returns once a call of `changed` that runs has returned.
  ~TextScaleWatch();

  // Asks for the next change: the system reports one change per request.
  // From the thread that made the watch, before reading the text size, so
  // that a change meanwhile is reported too.
  void rearm();

 private:
  static void CALLBACK signalled(void* self, BOOLEAN timedOut);

  std::function<void()> changed_;
  RegKey parent_;  // where the key is made, watched until it exists
  RegKey key_;     // the key holding the text size, once it exists
  Handle event_;
  HANDLE wait_ = nullptr;
};

}  // namespace vx
