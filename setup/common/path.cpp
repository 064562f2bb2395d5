#include <vector>

#include "common/path.h"

namespace vx {

namespace {

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Length of the volume prefix: "D:" or "\\server\share".
size_t volumeLength(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':' && isLetter(path[0]))
    return 2;
  if (path.size() < 5 || !isSeparator(path[0]) || !isSeparator(path[1]) || isSeparator(path[2])) {
    return 0;
  }
  size_t server_end = 2;
  while (server_end < path.size() && !isSeparator(path[server_end]))
    ++server_end;
  if (server_end + 1 >= path.size() || isSeparator(path[server_end + 1]))
    return 0;
  size_t share_end = server_end + 1;
  while (share_end < path.size() && !isSeparator(path[share_end]))
    ++share_end;
  return share_end;
}

std::vector<std::string_view> splitElements(std::string_view rest) {
  std::vector<std::string_view> elements;
  size_t start = 0;
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || isSeparator(rest[i])) {
      if (i > start)
        elements.push_back(rest.substr(start, i - start));
      start = i + 1;
    }
  }
  return elements;
}

}  // namespace

bool isAbsolutePath(std::string_view path) {
  size_t volume = volumeLength(path);
  if (volume == 2)
    return path.size() > 2 && isSeparator(path[2]);
  return volume > 2;
}

std::string cleanPath(std::string_view path) {
  size_t volume = volumeLength(path);
  std::string out(path.substr(0, volume));
  for (char& c : out)
    c = c == '/' ? '\\' : c;
  std::string_view rest = path.substr(volume);
  bool rooted = !rest.empty() && isSeparator(rest[0]);

  std::vector<std::string_view> kept;
  for (std::string_view element : splitElements(rest)) {
    if (element == ".")
      continue;
    if (element == "..") {
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (!rooted) {
        kept.push_back(element);  // a relative path may climb above its start
      }
      continue;
    }
    kept.push_back(element);
  }

  if (rooted)
    out += '\\';
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0)
      out += '\\';
    out += kept[i];
  }
  return out.empty() ? "." : out;
}

std::string lastElement(std::string_view path) {
  path.remove_prefix(volumeLength(path));
  while (!path.empty() && isSeparator(path.back()))
    path.remove_suffix(1);
  size_t i = path.size();
  while (i > 0 && !isSeparator(path[i - 1]))
    --i;
  return std::string(path.substr(i));
}

std::string parentPath(std::string_view path) {
  size_t volume = volumeLength(path);
  size_t i = path.size();
  while (i > volume && !isSeparator(path[i - 1]))
    --i;
  return cleanPath(path.substr(0, i));
}

std::vector<std::string> pathAndParents(std::string_view path) {
  std::vector<std::string> way{cleanPath(path)};
  for (;;) {
    std::string parent = parentPath(way.back());
    if (parent == way.back() || parent == ".")
      return way;
    way.push_back(std::move(parent));
  }
}

std::string joinPath(std::initializer_list<std::string_view> elements) {
  std::string joined;
  for (std::string_view element : elements) {
    if (element.empty())
      continue;
    if (!joined.empty())
      joined += '\\';
    joined += element;
  }
  return joined.empty() ? joined : cleanPath(joined);
}

}  // namespace vx
