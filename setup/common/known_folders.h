#pragma once
// The current user's shell folders that setup puts shortcuts in.
#include <optional>
#include <string>

namespace vx {

// The Start menu's Programs folder; nothing when it does not resolve.
std::optional<std::string> programsFolder();

// The user's desktop; nothing when it does not resolve.
std::optional<std::string> desktopFolder();

}  // namespace vx
