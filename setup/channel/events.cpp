#include "channel/event_channel.h"
#include "channel/events.h"

namespace vx {

void sendProgress(int pct, std::string_view msg) {
  emit("progress", Json{{"pct", pct}, {"msg", std::string(msg)}});
}

void sendWarning(std::string_view text) {
  emit("warn", std::string(text));
}

void sendChecks(const std::vector<CheckItem>& items) {
  Json list = Json::array();
  for (const CheckItem& item : items)
    list.push_back({{"name", item.name}, {"ok", item.ok}});
  emit("checks", list);
}

void sendPicked(std::string_view folder) {
  emit("picked", std::string(folder));
}

void sendError(std::string_view message) {
  emit("error", std::string(message));
}

void sendDone(std::string_view executable) {
  emit("done", std::string(executable));
}

}  // namespace vx
