#pragma once
// What the setup program carries inside itself. The program defines the
// accessors from its resources; tests link their own definitions instead.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vx {

// The application's executable as carried: its length in bytes and a zlib
// stream of its bytes, whose own check covers them. The installation writes
// it out unchanged; its length stands for the installed file's size.
struct CarriedImage {
  std::uint64_t length = 0;
  std::span<const std::byte> stream;
};

CarriedImage applicationImage();

// The carried image in its packed form: the length as eight bytes, least
// significant first, then the stream. Fewer than eight bytes give an empty
// stream, which inflates to no image at all.
CarriedImage carriedImageFrom(std::span<const std::byte> packed);

// The setup page: one self-contained UTF-8 HTML document.
std::string_view setupPageDocument();

}  // namespace vx
