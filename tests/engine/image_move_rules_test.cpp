// The move loop against a scripted file system: which step fails at which
// attempt, and what the executable's name holds afterwards.
#include <doctest/doctest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/image_move.h"

namespace {

const std::string kFresh = R"(C:\App\VANTORIX.exe.neu)";
const std::string kTarget = R"(C:\App\VANTORIX.exe)";
constexpr int kAfterTheLoop = 11;  // the attempt number once all ten have failed

// Replace: the move onto the old executable; Remove: deleting the old one;
// Retire: renaming it aside; PutBack: renaming a retired copy back;
// PlaceNew: renaming the new image onto a free name; Movable: the probe of
// the new image.
enum class Step { Replace, Remove, Retire, PutBack, PlaceNew, Movable };

using Failures = std::map<Step, std::set<int>>;

std::set<int> always() {
  std::set<int> all;
  for (int attempt = 1; attempt <= kAfterTheLoop; ++attempt)
    all.insert(attempt);
  return all;
}

std::set<int> from(int first) {
  std::set<int> later;
  for (int attempt = first; attempt <= kAfterTheLoop; ++attempt)
    later.insert(attempt);
  return later;
}

// Files by name and their content; a step fails at the attempts its row
// names, otherwise it does what the system would.
class ScriptedSteps final : public vx::MoveSteps {
 public:
  ScriptedSteps(Failures failures, std::map<std::string, std::string> initial)
      : files(std::move(initial)), failures_(std::move(failures)) {}

  std::map<std::string, std::string> files;

  // Refused as the system refuses it: the target held, or the image gone.
  vx::Status replace(const std::string& from, const std::string& to) override {
    if (fails(Step::Replace))
      return vx::windowsFailure(to, ERROR_SHARING_VIOLATION);
    if (!files.contains(from))
      return vx::windowsFailure(to, ERROR_FILE_NOT_FOUND);
    files[to] = files[from];
    files.erase(from);
    return vx::Status::success();
  }
  bool rename(const std::string& from, const std::string& to) override {
    Step step = from == kTarget ? Step::Retire : from == kFresh ? Step::PlaceNew : Step::PutBack;
    if (fails(step) || !files.contains(from) || files.contains(to))
      return false;
    files[to] = files[from];
    files.erase(from);
    return true;
  }
  // Scripted for the old executable; the new image's file is always free.
  bool remove(const std::string& path) override {
    return !(path == kTarget && fails(Step::Remove)) && files.erase(path) > 0;
  }
  bool movable(const std::string& path) override {
    return !fails(Step::Movable) && files.contains(path);
  }
  bool present(const std::string& path) override { return files.contains(path); }
  void pause() override { ++attempt_; }

  std::vector<std::string> retired() const {
    std::vector<std::string> names;
    for (const auto& [name, content] : files) {
      if (name.starts_with(kTarget + ".old-"))
        names.push_back(content);
    }
    return names;
  }

 private:
  bool fails(Step step) const {
    auto found = failures_.find(step);
    return found != failures_.end() && found->second.contains(attempt_);
  }

  Failures failures_;
  int attempt_ = 1;
};

}  // namespace

TEST_CASE("after the moves the executable's name holds one complete executable") {
  struct Case {
    const char* name;
    Failures failures;
    bool freshThere;
    bool moved;
    const char* executable;  // "" when nothing has the name
    bool freshLeft;
    std::vector<std::string> retired;
  };
  const Case cases[] = {
      {"nothing in the way", {}, true, true, "new", false, {}},
      {"running: neither deleted nor replaced until retired at the third attempt",
       {{Step::Replace, {1, 2, 3}}, {Step::Remove, always()}},
       true,
       true,
       "new",
       false,
       {"old"}},
      {"locked throughout: kept, the new image removed",
       {{Step::Replace, always()}, {Step::Remove, always()}, {Step::Retire, always()}},
       true,
       false,
       "old",
       false,
       {}},
      {"deleted at the first failure, then no move succeeds: the new image takes the name",
       {{Step::Replace, always()}},
       true,
       false,
       "new",
       false,
       {}},
      {"deleted at the seventh failure only, then no move succeeds",
       {{Step::Replace, always()}, {Step::Remove, {1, 2, 3, 4, 5, 6}}, {Step::Retire, always()}},
       true,
       false,
       "new",
       false,
       {}},
      {"retired at the third attempt, no later move succeeds: the old one goes back",
       {{Step::Replace, always()}, {Step::Remove, always()}},
       true,
       false,
       "old",
       false,
       {}},
      {"retired, and the way back is blocked: the new image takes the name",
       {{Step::Replace, always()}, {Step::Remove, always()}, {Step::PutBack, always()}},
       true,
       false,
       "new",
       false,
       {"old"}},
      {"deleted, and the new image cannot take the name either: it stays beside it",
       {{Step::Replace, always()}, {Step::PlaceNew, always()}},
       true,
       false,
       "",
       true,
       {}},
      {"the new image vanished before the first attempt: the old one stays",
       {},
       false,
       false,
       "old",
       false,
       {}},
      {"the new image held from the fourth attempt, after the old one was retired",
       {{Step::Replace, always()}, {Step::Remove, always()}, {Step::Movable, from(4)}},
       true,
       false,
       "old",
       false,
       {}},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.name));
    std::map<std::string, std::string> files{{kTarget, "old"}};
    if (c.freshThere)
      files[kFresh] = "new";
    ScriptedSteps steps(c.failures, files);

    vx::Status moved = vx::moveIntoPlace(kFresh, kTarget, steps);

    CHECK(moved.ok() == c.moved);
    // A failure names the target, with the code of the last refusal.
    if (!moved.ok()) {
      CHECK(moved.message().starts_with(kTarget + ": "));
      CHECK(moved.codeKind() == vx::CodeKind::WindowsError);
    }
    std::string executable = steps.files.contains(kTarget) ? steps.files[kTarget] : "";
    CHECK(executable == c.executable);
    CHECK(steps.files.contains(kFresh) == c.freshLeft);
    CHECK(steps.retired() == c.retired);
  }
}
