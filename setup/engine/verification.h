#pragma once
// The checklist that ends an installation: what is really on disk and in the
// registry, not what the earlier stages believed they did.
#include <cstdint>
#include <string>
#include <vector>

#include "channel/events.h"

namespace vx {

struct VerificationInput {
  std::string executable;
  std::uint64_t imageSize = 0;
  std::vector<std::string> shortcuts;  // the same list the shortcut stage used
  bool autostart = false;
};

std::vector<CheckItem> verifyInstallation(const VerificationInput& input);

// The desktop shortcut's line when the path, lower-cased, contains
// "desktop"; otherwise the Start-menu shortcut's.
std::string shortcutCheckName(const std::string& link);

}  // namespace vx
