#pragma once
// What the file system says about one path. Whatever cannot be read counts
// as absent.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vx {

bool pathExists(std::string_view path);  // an entry of any kind
// An entry of any kind, reached through symbolic links and junctions: a link
// whose target is missing does not resolve.
bool pathResolves(std::string_view path);
// A link at `path` itself (a symbolic link, a junction, a volume mounted
// there): an entry whose name leads to another place. A reparse point that
// keeps its data where it is (a cloud file's placeholder) is none.
bool leadsElsewhere(std::string_view path);
bool isFolder(std::string_view path);
bool isFile(std::string_view path);  // an entry that is not a folder
std::optional<std::uint64_t> fileSize(std::string_view path);

// The entry a path leads to, links followed, however the path spells it:
// its volume and its number there.
struct EntryIdentity {
  std::uint32_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const EntryIdentity&) const = default;
};
std::optional<EntryIdentity> identityOf(std::string_view path);

}  // namespace vx
