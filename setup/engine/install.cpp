#include <windows.h>

#include <exception>

#include "channel/events.h"
#include "common/known_folders.h"
#include "common/path.h"
#include "common/product.h"
#include "common/text.h"
#include "common/user_texts.h"
#include "engine/autostart.h"
#include "engine/image_move.h"
#include "engine/image_placement.h"
#include "engine/install.h"
#include "engine/install_lock.h"
#include "engine/install_target.h"
#include "engine/installed_state.h"
#include "engine/legacy_cleanup.h"
#include "engine/private_folder.h"
#include "engine/running_instances.h"
#include "engine/shortcuts.h"
#include "engine/uninstall_entry.h"
#include "engine/verification.h"

namespace vx {

namespace {

struct Stage {
  int pct;
  UserText msg;
};
constexpr Stage kClosing{5, kStageClosing};
constexpr Stage kFolder{15, kStageFolder};
constexpr Stage kCopying{30, kStageCopying};
constexpr Stage kRegistering{55, kStageRegistering};
constexpr Stage kShortcuts{75, kStageShortcuts};
constexpr Stage kVerifying{92, kStageVerifying};
constexpr Stage kDone{100, kStageDone};

void announce(const InstallContext& context, const Stage& stage) {
  step(context, stage.pct, stage.msg.text);
}

// The user's message for a failed stage, with the code of the call that
// failed: the user reads the text, support the code.
Status stageFailure(UserText text, std::initializer_list<std::string_view> values,
                    const Status& cause) {
  return Status::failure(fillText(text, values), cause.codeKind(), cause.code());
}

// The target as a full path and its folder made. What the run writes from
// here on outlives it (the uninstall entry, the Run value, the shortcuts) and
// is read by other programs with other current folders.
Status prepareFolder(const InstallOptions& options, InstallTarget& target) {
  target = normaliseTarget(options.dir);
  Result<InstallTarget> resolved = resolveTarget(target);
  Status made = resolved.status();
  if (made.ok()) {
    target = std::move(resolved).value();
    // A run cut off after registering the moved installation leaves only the
    // former entry naming the former folder; this run finishes the move.
    if (target.formerFolder.empty())
      target.formerFolder = unfinishedMoveFrom(target.folder, formerLocation());
    made = checkTargetPlace(target.folder);
  }
  if (made.ok())
    made = makeTargetFolder(target.folder);
  if (!made.ok())
    return stageFailure(kFolderNotMade, {target.folder, made.message()}, made);
  return Status::success();
}

Status placeExecutable(const std::string& executable, ImageUnpacking& image) {
  std::string fresh = executable + ".neu";
  Status written = writeImage(fresh, image);
  if (!written.ok())
    return stageFailure(kExecutableNotWritten, {written.message()}, written);
  if (!moveIntoPlace(fresh, executable))
    return Status::failure(std::string(kOldVersionLocked.text));
  return Status::success();
}

}  // namespace

std::string_view stageMessage(int pct) {
  for (const Stage& stage :
       {kClosing, kFolder, kCopying, kRegistering, kShortcuts, kVerifying, kDone}) {
    if (stage.pct == pct)
      return stage.msg.text;
  }
  return {};
}

std::string escapedFailureMessage() {
  try {
    throw;
  } catch (const std::exception& e) {
    if (*e.what() != '\0')
      return e.what();
  } catch (...) {
  }
  return std::string(kUnexpectedFailure.text);
}

void step(const InstallContext& context, int pct, std::string_view msg) {
  sendProgress(context.window, pct, msg);
  if (context.stageHook)
    context.stageHook(pct);
  Sleep(static_cast<DWORD>(context.stagePace.count()));
}

InstallResult install(const InstallOptions& options, const InstallContext& context,
                      std::chrono::milliseconds shortcutTimeLimit) {
  // Unpacking takes a good part of a second for a large image: it runs
  // beside the first stages and their pauses, so that copying need not wait.
  context.image->start();
  announce(context, kClosing);
  // Another setup process of this user that is installing ends its run
  // first; meanwhile this one stays at its first stage.
  InstallLock lock;
  closeRunning();

  announce(context, kFolder);
  InstallTarget target;
  if (Status prepared = prepareFolder(options, target); !prepared.ok())
    return {prepared, {}};
  std::string executable = joinPath({target.folder, kExeName});

  announce(context, kCopying);
  if (Status placed = placeExecutable(executable, *context.image); !placed.ok())
    return {placed, {}};

  announce(context, kRegistering);
  // The carried length: the image written has been checked against it.
  std::uint64_t imageSize = context.image->length();
  Status entry = writeUninstallEntry(
      uninstallEntryValues(executable, target.folder, imageSize, localDateStamp()));
  if (!entry.ok())
    return {stageFailure(kUninstallEntryFailed, {entry.message()}, entry), {}};

  announce(context, kShortcuts);
  std::vector<std::string> links =
      shortcutList(options.startMenu, options.desktop, programsFolder(), desktopFolder());
  std::vector<std::string> notRenewed =
      makeShortcuts(links, executable, target.folder, shortcutTimeLimit, context.window);
  applyAutostart(
      options.autostart, executable,
      options.keepAutostartSwitch ? AutostartSwitch::KeepAsFound : AutostartSwitch::FollowChoice);
  // Where a shortcut could not be renewed, the former one is all the user has.
  cleanupOldName(target.formerFolder, notRenewed);

  announce(context, kVerifying);
  // The list belongs to this run alone: it holds what this run found.
  sendChecks(context.window, verifyInstallation({executable, imageSize, links, options.autostart}));

  announce(context, kDone);
  return {Status::success(), executable};
}

}  // namespace vx
