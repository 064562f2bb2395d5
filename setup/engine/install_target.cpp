#include <windows.h>

#include "common/browser_data_path.h"
#include "common/file_info.h"
#include "common/path.h"
#include "common/product.h"
#include "common/text.h"
#include "common/user_texts.h"
#include "engine/install_target.h"
#include "engine/installed_state.h"

namespace vx {

InstallTarget normaliseTarget(std::string_view dir) {
  std::string folder = trimSpace(dir);
  if (folder.empty())
    folder = defaultDir();
  std::string last = lastElement(folder);
  if (equalsIgnoringCase(last, kFormerName)) {
    // The parent of the cleaned folder: "D:\Apps\Celdrik\" must give the
    // sibling D:\Apps\VANTORIX, not a folder inside the former one.
    return {joinPath({parentPath(cleanPath(folder)), kProductName}), folder};
  }
  if (equalsIgnoringCase(last, kProductName))
    return {folder, {}};
  return {joinPath({folder, kProductName}), {}};
}

std::string unfinishedMoveFrom(std::string_view folder, std::string_view location) {
  if (!isAbsolutePath(location) || !equalsIgnoringCase(lastElement(location), kFormerName))
    return {};
  std::string movedTo = normaliseTarget(location).folder;
  if (!equalsIgnoringCase(cleanPath(movedTo), cleanPath(folder)))
    return {};
  return std::string(location);
}

namespace {

Result<std::string> fullPath(const std::string& folder) {
  if (folder.empty() || isAbsolutePath(folder))
    return folder;
  std::wstring relative = toWide(folder);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    DWORD n =
        GetFullPathNameW(relative.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0)
      return lastErrorFailure({folder});
    if (n < full.size()) {
      full.resize(n);
      break;
    }
    full.resize(n);  // n counts the terminating NUL when the buffer was short
  }
  return toUtf8(full);
}

// The path with the part of it that exists in its long form: the temporary
// folder often comes in the short one (C:\Users\JOHNSM~1\...), while a
// picked folder always comes long. What does not exist yet stays as given.
std::string longForm(const std::string& path) {
  std::string existing = cleanPath(path);
  std::string rest;
  while (!pathExists(existing)) {
    std::string parent = parentPath(existing);
    if (parent == existing || parent == ".")
      return path;
    rest = rest.empty() ? lastElement(existing) : joinPath({lastElement(existing), rest});
    existing = parent;
  }
  std::wstring wide = toWide(existing);
  DWORD n = GetLongPathNameW(wide.c_str(), nullptr, 0);
  std::wstring full(n, L'\0');
  if (n == 0 || GetLongPathNameW(wide.c_str(), full.data(), n) >= n)
    return path;
  full.resize(n - 1);
  return joinPath({toUtf8(full), rest});
}

// Whether `folder`, or any folder above it, is the entry `container` leads
// to: the same folder on the same volume however the names spell it, with
// the \\?\ prefix, with a dot at a name's end that the system drops, or
// through a link.
bool leadsInto(const std::string& folder, const std::string& container) {
  std::optional<EntryIdentity> inside = identityOf(container);
  if (!inside)
    return false;
  for (const std::string& at : pathAndParents(folder)) {
    if (identityOf(at) == inside)
      return true;
  }
  return false;
}

}  // namespace

Result<InstallTarget> resolveTarget(const InstallTarget& target) {
  Result<std::string> folder = fullPath(target.folder);
  if (!folder.ok())
    return folder.failure();
  Result<std::string> formerFolder = fullPath(target.formerFolder);
  if (!formerFolder.ok())
    return formerFolder.failure();
  return InstallTarget{std::move(folder).value(), std::move(formerFolder).value()};
}

bool liesWithin(std::string_view folder, std::string_view container) {
  if (container.empty())
    return false;
  std::string inner = foldCase(cleanPath(folder));
  std::string outer = foldCase(cleanPath(container));
  if (inner == outer)
    return true;
  if (outer.back() != '\\')
    outer += '\\';
  return inner.starts_with(outer);
}

Status checkTargetPlace(const std::string& folder) {
  // The names are compared too: the folder need not exist yet.
  std::string browserData = browserDataFolder();
  if (liesWithin(folder, browserData) ||
      (!browserData.empty() &&
       (liesWithin(longForm(folder), longForm(browserData)) || leadsInto(folder, browserData))))
    return Status::failure(std::string(kFolderInBrowserData.text));
  return Status::success();
}

}  // namespace vx
