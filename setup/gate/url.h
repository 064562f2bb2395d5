#pragma once
// Web addresses as the download uses them: split into what a connection
// needs, and a redirect's Location resolved against the address it came from.
// Pure text rules; nothing here touches the network.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// An absolute http or https address, ready for a connection and a request.
struct Url {
  bool secure = false;  // https
  std::string host;     // an IPv6 literal keeps its brackets
  std::uint16_t port = 0;
  std::string target;  // path and query, at least "/"; the fragment is dropped

  bool operator==(const Url&) const = default;
};

// The address when it is an absolute http or https address with a host and
// no user name; the scheme is compared without regard to case, an empty
// port means the scheme's own.
std::optional<Url> parseUrl(std::string_view text);

// A Location header resolved against the address that sent it, as a browser
// does: absolute, scheme-relative ("//host/x"), absolute-path ("/x"),
// relative ("x", "../x"), query-only ("?q") or empty. Dot segments are
// removed; the fragment is dropped. Empty when `base` has no scheme.
std::string resolveReference(std::string_view base, std::string_view reference);

}  // namespace vx
