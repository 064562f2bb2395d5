#pragma once
// Product identity, fixed at build time.
#include <string_view>

namespace vx {

inline constexpr std::string_view kProductName = "VANTORIX";
inline constexpr std::string_view kFormerName = "CELDRIK";
inline constexpr std::string_view kVersion = "2.2.0";
inline constexpr std::string_view kPublisher = "Welmo";
inline constexpr std::string_view kExeName = "VANTORIX.exe";
inline constexpr std::string_view kFormerExeName = "CELDRIK.exe";
inline constexpr std::string_view kLinkName = "VANTORIX.lnk";
inline constexpr std::string_view kFormerLinkName = "CELDRIK.lnk";
inline constexpr std::string_view kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VANTORIX";
inline constexpr std::string_view kFormerUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\CELDRIK";

// Product website base URL (a build setting), without a trailing slash.
inline constexpr std::string_view kWebsite = VANTORIX_WEBSITE;

}  // namespace vx
