#include <charconv>

#include "gate/url.h"

namespace vx {

namespace {

// The five components of a reference; a missing component differs from an
// empty one ("http://h" has an empty path, "x" has no authority).
struct Parts {
  std::optional<std::string_view> scheme;
  std::optional<std::string_view> authority;
  std::string_view path;
  std::optional<std::string_view> query;
};

bool isAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isScheme(std::string_view s) {
  if (s.empty() || !isAlpha(s[0]))
    return false;
  for (char c : s) {
    if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
      return false;
  }
  return true;
}

bool equalsAscii(std::string_view a, std::string_view lowerCase) {
  if (a.size() != lowerCase.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != lowerCase[i])
      return false;
  }
  return true;
}

std::string_view takeUntil(std::string_view& s, size_t end) {
  std::string_view head = s.substr(0, end);
  s.remove_prefix(head.size());
  return head;
}

Parts split(std::string_view s) {
  Parts parts;
  s = s.substr(0, s.find('#'));
  size_t colon = s.find_first_of(":/?");
  if (colon != std::string_view::npos && s[colon] == ':' && isScheme(s.substr(0, colon))) {
    parts.scheme = s.substr(0, colon);
    s.remove_prefix(colon + 1);
  }
  if (s.starts_with("//")) {
    s.remove_prefix(2);
    parts.authority = takeUntil(s, s.find_first_of("/?"));
  }
  parts.path = takeUntil(s, s.find('?'));
  if (!s.empty())
    parts.query = s.substr(1);
  return parts;
}

void dropLastSegment(std::string& out) {
  size_t slash = out.rfind('/');
  out.erase(slash == std::string::npos ? 0 : slash);
}

// "." and ".." segments applied to the path before them.
std::string removeDotSegments(std::string_view in) {
  std::string out;
  while (!in.empty()) {
    if (in.starts_with("../") || in.starts_with("./")) {
      in.remove_prefix(in.find('/') + 1);
    } else if (in.starts_with("/./") || in == "/.") {
      in = in.size() == 2 ? std::string_view("/") : in.substr(2);
    } else if (in.starts_with("/../") || in == "/..") {
      in = in.size() == 3 ? std::string_view("/") : in.substr(3);
      dropLastSegment(out);
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      out += takeUntil(in, in.find('/', 1));
    }
  }
  return out;
}

// A relative path taken from the folder of the base's path.
std::string merge(const Parts& base, std::string_view path) {
  if (base.authority && base.path.empty())
    return std::string("/").append(path);
  size_t slash = base.path.rfind('/');
  std::string_view folder =
      slash == std::string_view::npos ? std::string_view() : base.path.substr(0, slash + 1);
  return std::string(folder) + std::string(path);
}

std::string compose(std::string_view scheme, std::optional<std::string_view> authority,
                    std::string_view path, std::optional<std::string_view> query) {
  std::string out = std::string(scheme) + ":";
  if (authority)
    out.append("//").append(*authority);
  out += path;
  if (query)
    out.append("?").append(*query);
  return out;
}

// Characters a request line cannot carry as they are become %XX of their
// UTF-8 bytes, as browsers send them.
std::string escapeTarget(std::string_view target) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : target) {
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

bool isHostCharacter(char c) {
  return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%';
}

// "host", "host:port" or "[v6]:port"; false when it is none of these.
bool splitAuthority(std::string_view authority, Url& url) {
  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with("[")) {
    size_t close = authority.find(']');
    if (close == std::string_view::npos)
      return false;
    host = authority.substr(0, close + 1);
    std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(":"))
      return false;
    port = rest.empty() ? rest : rest.substr(1);
  } else if (size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty())
    return false;
  for (char c : host.starts_with("[") ? host.substr(1, host.size() - 2) : host) {
    if (!isHostCharacter(c) && !(host.starts_with("[") && (c == ':' || c == '.')))
      return false;
  }
  url.host = std::string(host);
  url.port = url.secure ? 443 : 80;
  if (port.empty())
    return true;
  unsigned value = 0;
  auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
    return false;
  url.port = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace

std::optional<Url> parseUrl(std::string_view text) {
  Parts parts = split(text);
  if (!parts.scheme || !parts.authority || parts.authority->find('@') != std::string_view::npos)
    return std::nullopt;
  Url url;
  if (equalsAscii(*parts.scheme, "https"))
    url.secure = true;
  else if (!equalsAscii(*parts.scheme, "http"))
    return std::nullopt;
  if (!splitAuthority(*parts.authority, url))
    return std::nullopt;
  std::string target = parts.path.empty() ? "/" : removeDotSegments(parts.path);
  if (parts.query)
    target.append("?").append(*parts.query);
  url.target = escapeTarget(target);
  return url;
}

std::string resolveReference(std::string_view baseText, std::string_view referenceText) {
  Parts base = split(baseText);
  Parts ref = split(referenceText);
  if (!base.scheme)
    return {};
  if (ref.scheme)
    return compose(*ref.scheme, ref.authority, removeDotSegments(ref.path), ref.query);
  if (ref.authority)
    return compose(*base.scheme, ref.authority, removeDotSegments(ref.path), ref.query);
  if (ref.path.empty())
    return compose(*base.scheme, base.authority, base.path, ref.query ? ref.query : base.query);
  std::string path = ref.path.starts_with("/") ? std::string(ref.path) : merge(base, ref.path);
  return compose(*base.scheme, base.authority, removeDotSegments(path), ref.query);
}

}  // namespace vx
