#include <exception>
#include <utility>

#include "common/text.h"
#include "host/text_scale.h"
#include "host/text_scale_watch.h"

namespace vx {

namespace {

RegKey openForNotice(const char* path) {
  RegKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, toWide(path).c_str(), 0, KEY_NOTIFY | KEY_QUERY_VALUE,
                    key.put()) != ERROR_SUCCESS)
    key.reset();
  return key;
}

}  // namespace

TextScaleWatch::TextScaleWatch(std::function<void()> changed)
    : changed_(std::move(changed)),
      parent_(openForNotice(kTextScaleParentKey)),
      event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
  if (!event_ || !parent_)
    return;
  rearm();
  if (!RegisterWaitForSingleObject(&wait_, event_.get(), &TextScaleWatch::signalled, this, INFINITE,
                                   WT_EXECUTEDEFAULT))
    wait_ = nullptr;
}

TextScaleWatch::~TextScaleWatch() {
  // INVALID_HANDLE_VALUE: waits for a callback that runs now to return.
  if (wait_)
    UnregisterWaitEx(wait_, INVALID_HANDLE_VALUE);
}

void TextScaleWatch::rearm() {
  if (!event_ || !parent_)
    return;
  if (!key_)
    key_ = openForNotice(kTextScaleKey);
  // The key's values while it exists; until then a key made beside it,
  // which may be it.
  HKEY watched = key_ ? key_.get() : parent_.get();
  const DWORD filter = key_ ? REG_NOTIFY_CHANGE_LAST_SET : REG_NOTIFY_CHANGE_NAME;
  // A failed request leaves the window at the text size it has.
  (void)RegNotifyChangeKeyValue(watched, FALSE, filter, event_.get(), TRUE);
}

void CALLBACK TextScaleWatch::signalled(void* self, BOOLEAN) {
  // A thread of the system's pool: nothing thrown may leave it.
  try {
    static_cast<TextScaleWatch*>(self)->changed_();
  } catch (...) {
  }
}

}  // namespace vx
