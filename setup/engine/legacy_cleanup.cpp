#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/file_removal.h"
#include "common/handles.h"
#include "common/known_folders.h"
#include "common/path.h"
#include "common/product.h"
#include "common/registry_writer.h"
#include "common/text.h"
#include "engine/legacy_cleanup.h"

namespace vx {

namespace {

constexpr std::string_view kLeftoverPrefix = "celdrik.exe";

bool isListed(std::string_view folder, std::span<const std::string> folders) {
  std::string cleaned = cleanPath(folder);
  return std::any_of(folders.begin(), folders.end(), [&](const std::string& listed) {
    return equalsIgnoringCase(cleanPath(listed), cleaned);
  });
}

void removeFormerShortcuts(std::span<const std::string> keepShortcutIn) {
  for (const std::optional<std::string>& folder : {programsFolder(), desktopFolder()}) {
    if (folder && !isListed(*folder, keepShortcutIn))
      removePath(joinPath({*folder, kFormerLinkName}));
  }
}

// Names as listed, so that each removal hits the entry whatever its case.
std::optional<std::vector<std::string>> listFolder(std::string_view folder) {
  WIN32_FIND_DATAW data;
  FindHandle find(FindFirstFileW(toWide(joinPath({folder, "*"})).c_str(), &data));
  if (!find)
    return std::nullopt;
  std::vector<std::string> names;
  do {
    std::wstring_view name = data.cFileName;
    if (name != L"." && name != L"..")
      names.push_back(toUtf8(name));
  } while (FindNextFileW(find.get(), &data));
  return names;
}

void removeFormerFolder(std::string_view folder) {
  std::string executable = joinPath({folder, kFormerExeName});
  if (!removePath(executable)) {
    MoveFileExW(toWide(executable).c_str(), toWide(retiredCopyName(executable)).c_str(), 0);
  }
  if (auto names = listFolder(folder)) {
    for (const std::string& name : *names) {
      if (isFormerExecutableLeftover(name))
        removePath(joinPath({folder, name}));
    }
  }
  removePath(folder);
}

}  // namespace

bool isFormerExecutableLeftover(std::string_view entryName) {
  return foldCase(entryName).starts_with(kLeftoverPrefix);
}

void cleanupOldName(std::string_view formerFolder, std::span<const std::string> keepShortcutIn) {
  // Gone already, or kept by a right or a subkey of someone else's: either
  // way the new entry stands on its own.
  bestEffort(deleteRegistryKey(HKEY_CURRENT_USER, kFormerUninstallKey));
  removeFormerShortcuts(keepShortcutIn);
  if (formerFolder.empty() || !equalsIgnoringCase(lastElement(formerFolder), kFormerName))
    return;
  removeFormerFolder(formerFolder);
}

}  // namespace vx
