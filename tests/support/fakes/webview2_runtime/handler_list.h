#pragma once
// The handlers registered for one event. The runtime holds a reference to
// each until it is removed or the controller closes, as the real one does.
#include <utility>
#include <vector>

#include "support/fakes/webview2_runtime/runtime.h"
#include "support/fakes/webview2_runtime/runtime_object.h"
#include "support/fakes/webview2_runtime/webview2_abi.h"

namespace vx::fake_webview2 {

int64_t nextRegistrationToken();

template <class Handler>
class HandlerList {
 public:
  explicit HandlerList(const char* event) : event_(event) {}

  HRESULT add(Handler* handler, abi::EventRegistrationToken* token) {
    if (!handler || !token)
      return E_POINTER;
    token->value = nextRegistrationToken();
    entries_.emplace_back(token->value, retain(handler));
    record("handlerAdded", {{"event", event_}, {"token", token->value}});
    return S_OK;
  }
  HRESULT remove(abi::EventRegistrationToken token) {
    bool known = false;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first == token.value) {
        entries_.erase(it);
        known = true;
        break;
      }
    }
    record("handlerRemoved", {{"event", event_}, {"token", token.value}, {"known", known}});
    return S_OK;
  }
  // Copies, so that a handler may remove itself or others while it runs.
  std::vector<ComPtr<Handler>> snapshot() const {
    std::vector<ComPtr<Handler>> out;
    for (const auto& entry : entries_)
      out.push_back(retain(entry.second.get()));
    return out;
  }
  void clear() { entries_.clear(); }
  const char* event() const { return event_; }

 private:
  const char* event_;
  std::vector<std::pair<int64_t, ComPtr<Handler>>> entries_;
};

}  // namespace vx::fake_webview2
