#pragma once
// What the setup program carries inside itself. The program defines these
// from its resources; tests link their own definitions instead.
#include <cstddef>
#include <span>
#include <string_view>

namespace vx {

// The application's executable, written out unchanged by the installation.
std::span<const std::byte> applicationImage();

// The setup page: one self-contained UTF-8 HTML document.
std::string_view setupPageDocument();

}  // namespace vx
