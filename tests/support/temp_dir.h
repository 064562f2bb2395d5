#pragma once
// A folder of its own for one test, removed with everything in it at scope exit.
#include <string>
#include <vector>

namespace vx::test {

class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const;

 private:
  std::string path_;
};

// Small file helpers for fixtures; paths are UTF-8.
void writeFile(const std::string& path, std::string_view content);
std::string readFile(const std::string& path);
bool exists(const std::string& path);
bool isDirectory(const std::string& path);
long long fileSize(const std::string& path);  // -1 when missing
void makeDirectory(const std::string& path);
void removeTree(const std::string& path);
// The names in a folder, "." and ".." left out; empty when it cannot be listed.
std::vector<std::string> entriesOf(const std::string& folder);
// Those of them that begin with `prefix` (letter case counts).
std::vector<std::string> entriesStartingWith(const std::string& folder, const std::string& prefix);

}  // namespace vx::test
