#pragma once
// One sender per event the page understands, so that no caller spells an
// event name or builds a payload by hand. Each goes to the page through
// `window`, and nowhere while it is empty.
#include <string>
#include <string_view>
#include <vector>

#include "channel/event_channel.h"

namespace vx {

// One line of the checklist that ends an installation, as the page shows it.
struct CheckItem {
  std::string name;
  bool ok = false;
};

// At the start of each installation stage.
void sendProgress(const WindowReference& window, int pct, std::string_view msg);
// A shortcut could not be made; the installation goes on.
void sendWarning(const WindowReference& window, std::string_view text);
// What the verification stage found, once per installation.
void sendChecks(const WindowReference& window, const std::vector<CheckItem>& items);
// The folder picker has closed; empty when it was cancelled or failed.
void sendPicked(const WindowReference& window, std::string_view folder);
// The installation ended with this message.
void sendError(const WindowReference& window, std::string_view message);
// The installation succeeded; the installed executable's path.
void sendDone(const WindowReference& window, std::string_view executable);

}  // namespace vx
