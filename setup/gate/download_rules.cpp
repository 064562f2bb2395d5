#include <charconv>

#include "gate/download_rules.h"

namespace vx {

bool isRedirectStatus(unsigned long status) {
  switch (status) {
    case 301:
    case 302:
    case 303:
    case 307:
    case 308:
      return true;
    default:
      return false;
  }
}

bool mayRedirect(const Url& from, const Url& to) {
  return to.secure || !from.secure;
}

std::optional<std::uint64_t> parseContentLength(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
    value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
    value.remove_suffix(1);
  if (value.empty() || value.front() < '0' || value.front() > '9')
    return std::nullopt;
  std::uint64_t length = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
  if (error != std::errc() || end != value.data() + value.size())
    return std::nullopt;
  return length;
}

}  // namespace vx
