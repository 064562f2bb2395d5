#include "channel/events.h"
#include "common/path.h"
#include "common/product.h"
#include "common/user_texts.h"
#include "engine/powershell.h"
#include "engine/shortcuts.h"

namespace vx {

std::vector<std::string> shortcutList(bool startMenu, bool desktop,
                                      const std::optional<std::string>& programs,
                                      const std::optional<std::string>& desktopFolder) {
  std::vector<std::string> links;
  if (startMenu && programs)
    links.push_back(joinPath({*programs, kLinkName}));
  if (desktop && desktopFolder)
    links.push_back(joinPath({*desktopFolder, kLinkName}));
  return links;
}

std::string shortcutWarning(const std::string& link) {
  return fillText(kShortcutFailed, {lastElement(parentPath(link))});
}

std::vector<std::string> makeShortcuts(const std::vector<std::string>& links,
                                       const std::string& executable, const std::string& folder,
                                       std::chrono::milliseconds timeLimit,
                                       const WindowReference& window) {
  std::vector<std::string> failedFolders;
  for (const std::string& link : links) {
    if (!makeShortcut(link, executable, folder, timeLimit).ok()) {
      sendWarning(window, shortcutWarning(link));
      failedFolders.push_back(parentPath(link));
    }
  }
  return failedFolders;
}

}  // namespace vx
