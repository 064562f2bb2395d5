#pragma once
// Stands in for the setup window: takes the scripts that events become and
// reads them back as (event, payload) pairs.
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "channel/event_channel.h"

namespace vx::test {

struct RecordedEvent {
  std::string name;
  nlohmann::json payload;
};

class EventRecorder : public ScriptTarget {
 public:
  // Installs itself as the window reference for its lifetime.
  EventRecorder();
  ~EventRecorder() override;

  void postScript(std::string script) override;
  std::vector<RecordedEvent> events() const;
  std::vector<RecordedEvent> named(const std::string& name) const;

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedEvent> events_;
};

}  // namespace vx::test
