#include <windows.h>

#include "common/file_removal.h"
#include "common/handles.h"
#include "common/text.h"
#include "engine/image_move.h"

namespace vx {

namespace {

constexpr int kMoveAttempts = 10;
constexpr int kFirstRetiringAttempt = 3;
constexpr DWORD kPauseAfterFailedMoveMs = 400;

class SystemMoveSteps final : public MoveSteps {
 public:
  explicit SystemMoveSteps(const FileMove& move) : move_(move) {}
  Status replace(const std::string& from, const std::string& to) override {
    std::wstring source = toWide(from);
    std::wstring destination = toWide(to);
    if (move_(source.c_str(), destination.c_str(),
              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return Status::success();
    return lastErrorFailure({to});
  }
  bool rename(const std::string& from, const std::string& to) override {
    return move_(toWide(from).c_str(), toWide(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
  }
  bool remove(const std::string& path) override { return DeleteFileW(toWide(path).c_str()) != 0; }
  // A file that has vanished (a scanner's quarantine) or that another
  // process holds against deletion makes every move fail, however the previous
  // executable is dealt with.
  bool movable(const std::string& path) override {
    FileHandle file(CreateFileW(toWide(path).c_str(), GENERIC_READ | DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
  }
  // A file whose deletion is pending answers "access denied": it is on its
  // way out, not an executable the user still has.
  bool present(const std::string& path) override {
    DWORD attributes = GetFileAttributesW(toWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  void pause() override { Sleep(kPauseAfterFailedMoveMs); }

 private:
  const FileMove& move_;
};

// A copy retired for a move that then failed goes back to its name, unless
// something else has taken that name meanwhile.
void putBack(MoveSteps& steps, std::string& retired, const std::string& target) {
  if (!retired.empty() && steps.rename(retired, target))
    retired.clear();
}

// Every attempt failed. The installation reports that, but the user must not
// be left without a program: where the previous executable is gone and its
// retired copy cannot go back, the new image takes the name. The new image
// stays as it is when nothing could take the name, as the one complete copy.
void settleFailedMove(MoveSteps& steps, const std::string& newImage, const std::string& target,
                      std::string& retired) {
  putBack(steps, retired, target);
  if (steps.present(target)) {
    steps.remove(newImage);
    return;
  }
  steps.rename(newImage, target);
}

}  // namespace

Status moveIntoPlace(const std::string& newImage, const std::string& target, MoveSteps& steps) {
  std::string retired;  // the copy this loop last moved out of the way
  Status refused = Status::success();
  for (int attempt = 1; attempt <= kMoveAttempts; ++attempt) {
    refused = steps.replace(newImage, target);
    if (refused.ok())
      return refused;
    if (!steps.movable(newImage)) {
      // The new image is the obstacle: the previous executable keeps its place.
      putBack(steps, retired, target);
    } else {
      steps.remove(target);
      if (attempt >= kFirstRetiringAttempt) {
        std::string name = retiredCopyName(target);
        if (steps.rename(target, name))
          retired = std::move(name);
      }
    }
    steps.pause();
  }
  settleFailedMove(steps, newImage, target, retired);
  return refused;
}

Status moveIntoPlace(const std::string& newImage, const std::string& target, const FileMove& move) {
  SystemMoveSteps steps(move);
  return moveIntoPlace(newImage, target, steps);
}

}  // namespace vx
