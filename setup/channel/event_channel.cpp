#include "channel/event_channel.h"

namespace vx {

std::string eventScript(std::string_view event, const Json& payload) {
  // Texts come from the system (paths, error messages); a malformed one must
  // not stop the event, so invalid UTF-8 is replaced rather than thrown on.
  std::string json = payload.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::string name = Json(std::string(event)).dump();
  return "window.__ev(" + name + "," + json + ")";
}

void emit(const WindowReference& window, std::string_view event, const Json& payload) {
  ScriptTarget* target = window.get();
  if (!target)
    return;
  target->postScript(eventScript(event, payload));
}

}  // namespace vx
