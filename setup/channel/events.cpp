#include "channel/event_channel.h"
#include "channel/events.h"

namespace vx {

void sendProgress(const WindowReference& window, int pct, std::string_view msg) {
  emit(window, "progress", Json{{"pct", pct}, {"msg", std::string(msg)}});
}

void sendWarning(const WindowReference& window, std::string_view text) {
  emit(window, "warn", std::string(text));
}

void sendChecks(const WindowReference& window, const std::vector<CheckItem>& items) {
  Json list = Json::array();
  for (const CheckItem& item : items)
    list.push_back({{"name", item.name}, {"ok", item.ok}});
  emit(window, "checks", list);
}

void sendPicked(const WindowReference& window, std::string_view folder) {
  emit(window, "picked", std::string(folder));
}

void sendError(const WindowReference& window, std::string_view message) {
  emit(window, "error", std::string(message));
}

void sendDone(const WindowReference& window, std::string_view executable) {
  emit(window, "done", std::string(executable));
}

}  // namespace vx
