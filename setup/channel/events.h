#pragma once
// One sender per event the page understands, so that no caller spells an
// event name or builds a payload by hand.
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// One line of the checklist that ends an installation, as the page shows it.
struct CheckItem {
  std::string name;
  bool ok = false;
};

// At the start of each installation stage.
void sendProgress(int pct, std::string_view msg);
// A shortcut could not be made; the installation goes on.
void sendWarning(std::string_view text);
// What the verification stage found, once per installation.
void sendChecks(const std::vector<CheckItem>& items);
// The folder picker has closed; empty when it was cancelled or failed.
void sendPicked(std::string_view folder);
// The installation ended with this message.
void sendError(std::string_view message);
// The installation succeeded; the installed executable's path.
void sendDone(std::string_view executable);

}  // namespace vx
