#pragma once
// Files of another account on the same PC, made for real. Wine shows an
// entry whose Unix owner is another Unix user as owned by another account
// (Anonymous Logon, S-1-5-7), and a Unix symbolic link as a reparse point,
// as Windows shows another account's folder and a planted link. Both are
// made with the Unix tools, which Wine starts like programs of its own;
// giving files away needs the tests to run as root, as they do here.
#include <string>
#include <vector>

namespace vx::test {

// The SID, in text form, of the owner of the entry at `path` itself.
std::string ownerOf(const std::string& path);

// The SIDs, in text form, that the access list of the entry at `path`
// allows anything, in the list's order. Wine keeps a list only in the Unix
// mode bits it sets when an entry is made: allowed to "Everyone" (S-1-1-0)
// stands for what the mode allows other Unix users.
std::vector<std::string> allowedSids(const std::string& path);

// The current user's SID in text form.
std::string ourSid();

// Gives `path`, and everything in it, to another Unix user; requires that
// Wine then reads another account as its owner.
void giveToAnotherAccount(const std::string& path);

// A symbolic link at `link` that leads to `target`, as another account
// could plant one; requires that Wine then sees a reparse point there. The
// link goes at scope exit, before the test's folder is removed: the
// removal would follow it.
class PlantedLink {
 public:
  PlantedLink(std::string link, const std::string& target);
  PlantedLink(const PlantedLink&) = delete;
  PlantedLink& operator=(const PlantedLink&) = delete;
  ~PlantedLink();

 private:
  std::string unixLink_;
};

}  // namespace vx::test
