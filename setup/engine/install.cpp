#include <windows.h>

#include <exception>
#include <iterator>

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

// Each way an installation ends, with its name for support and the message
// the user reads.
struct Ending {
  InstallEnding ending;
  std::string_view name;
  UserText message;
};
constexpr Ending kEndings[] = {
    {InstallEnding::Installed, "installed", kStageDone},
    {InstallEnding::FolderNotMade, "the folder could not be made", kFolderNotMade},
    {InstallEnding::ExecutableNotWritten, "VANTORIX.exe could not be written",
     kExecutableNotWritten},
    {InstallEnding::PreviousVersionLocked, "the old version stayed locked", kPreviousVersionLocked},
    {InstallEnding::UninstallEntryFailed, "the uninstall entry could not be written",
     kUninstallEntryFailed},
    {InstallEnding::Unexpected, "an unexpected failure", kUnexpectedFailure},
};

const Ending& endingEntry(InstallEnding ending) {
  for (const Ending& entry : kEndings) {
    if (entry.ending == ending)
      return entry;
  }
  return kEndings[std::size(kEndings) - 1];
}

// The user's message for a failed stage, with the code of the call that
// failed: the user reads the text, support the code.
InstallFailure stageFailure(InstallEnding ending, std::initializer_list<std::string_view> values,
                            const Status& cause) {
  return {ending, cause.rephrased(fillText(endingEntry(ending).message, values))};
}

// The target as a full path and its folder made. What the run writes from
// here on outlives it (the uninstall entry, the Run value, the shortcuts) and
// is read by other programs with other current folders.
Result<InstallTarget, InstallFailure> prepareFolder(const InstallOptions& options) {
  InstallTarget target = normaliseTarget(options.dir);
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
    return stageFailure(InstallEnding::FolderNotMade, {target.folder, made.message()}, made);
  return target;
}

// The executable in the folder, as the new image.
Result<std::string, InstallFailure> placeExecutable(const std::string& folder,
                                                    ImageUnpacking& image) {
  std::string executable = joinPath({folder, kExeName});
  std::string newImage = executable + ".neu";
  if (Status written = writeImage(newImage, image); !written.ok())
    return stageFailure(InstallEnding::ExecutableNotWritten, {written.message()}, written);
  // With the code of the last refused move: what held the executable.
  if (Status moved = moveIntoPlace(newImage, executable); !moved.ok())
    return stageFailure(InstallEnding::PreviousVersionLocked, {}, moved);
  return executable;
}

}  // namespace

std::string_view endingName(InstallEnding ending) {
  return endingEntry(ending).name;
}

InstallEnding endingOf(const InstallOutcome& outcome) {
  return outcome.ok() ? InstallEnding::Installed : outcome.failure().ending;
}

InstallFailure escapedFailure() {
  std::string message(kUnexpectedFailure.text);
  try {
    throw;
  } catch (const std::exception& e) {
    if (*e.what() != '\0')
      message = e.what();
  } catch (...) {
  }
  return {InstallEnding::Unexpected, Status::failure(std::move(message))};
}

void step(const InstallContext& context, int pct, std::string_view msg) {
  sendProgress(context.window, pct, msg);
  if (context.stageHook)
    context.stageHook(pct, msg);
  Sleep(static_cast<DWORD>(context.stagePace.count()));
}

InstallOutcome install(const InstallOptions& options, const InstallContext& context,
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
  Result<InstallTarget, InstallFailure> prepared = prepareFolder(options);
  if (!prepared.ok())
    return prepared.failure();
  const InstallTarget& target = prepared.value();

  announce(context, kCopying);
  Result<std::string, InstallFailure> placed = placeExecutable(target.folder, *context.image);
  if (!placed.ok())
    return placed.failure();
  const std::string& executable = placed.value();

  announce(context, kRegistering);
  // The carried length: the image written has been checked against it.
  std::uint64_t imageSize = context.image->length();
  Status entry = writeUninstallEntry(
      uninstallEntryValues(executable, target.folder, imageSize, localDateStamp()));
  if (!entry.ok())
    return stageFailure(InstallEnding::UninstallEntryFailed, {entry.message()}, entry);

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
  return executable;
}

}  // namespace vx
