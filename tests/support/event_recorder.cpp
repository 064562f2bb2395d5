#include <stdexcept>

#include "support/event_recorder.h"

namespace vx::test {

// Parses exactly the shape the page receives: window.__ev("<name>",<json>).
void EventRecorder::postScript(std::string script) {
  const std::string prefix = "window.__ev(";
  if (script.rfind(prefix, 0) != 0 || script.back() != ')') {
    throw std::runtime_error("not an event script: " + script);
  }
  std::string inner = script.substr(prefix.size(), script.size() - prefix.size() - 1);
  size_t comma = inner.find("\",");
  if (inner.empty() || inner[0] != '"' || comma == std::string::npos) {
    throw std::runtime_error("malformed event name: " + script);
  }
  RecordedEvent event{nlohmann::json::parse(inner.substr(0, comma + 1)).get<std::string>(),
                      nlohmann::json::parse(inner.substr(comma + 2))};
  std::lock_guard lock(mutex_);
  events_.push_back(std::move(event));
}

std::vector<RecordedEvent> EventRecorder::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<RecordedEvent> EventRecorder::named(const std::string& name) const {
  std::vector<RecordedEvent> matching;
  for (RecordedEvent& event : events()) {
    if (event.name == name)
      matching.push_back(std::move(event));
  }
  return matching;
}

}  // namespace vx::test
