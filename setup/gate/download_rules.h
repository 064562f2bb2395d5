#pragma once
// What the download accepts from a server: which answers are redirects, where
// a redirect may lead, how long a body may be. Pure decisions, tested as data.
#include <cstdint>
#include <optional>
#include <string_view>

#include "gate/url.h"

namespace vx {

// Redirects followed after the first request; one more is refused.
inline constexpr int kMaxRedirects = 10;

// 301, 302, 303, 307 and 308: the answers whose Location is followed.
bool isRedirectStatus(unsigned long status);

// A redirect may go anywhere except from https down to plain http, where the
// rest of the exchange could be read and changed on the way.
bool mayRedirect(const Url& from, const Url& to);

// The value of a Content-Length header: decimal digits, blanks around them
// allowed; empty for anything else, a number too large for 64 bits included.
std::optional<std::uint64_t> parseContentLength(std::string_view value);

}  // namespace vx
