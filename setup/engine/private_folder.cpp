#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#include <span>
#include <vector>

#include "common/file_info.h"
#include "common/folder_creation.h"
#include "common/handles.h"
#include "common/path.h"
#include "common/text.h"
#include "common/user_sid.h"
#include "common/user_texts.h"
#include "engine/installed_state.h"
#include "engine/private_folder.h"

namespace vx {

namespace {

class SystemFolderSecurity : public FolderSecurity {
 public:
  std::optional<DWORD> volumeFlags(const std::string& folder) const override {
    std::wstring wide = toWide(folder);
    // The volume's root is never longer than the path with a backslash added.
    std::wstring root(wide.size() + MAX_PATH, L'\0');
    DWORD flags = 0;
    if (!GetVolumePathNameW(wide.c_str(), root.data(), static_cast<DWORD>(root.size())) ||
        !GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
      return std::nullopt;
    return flags;
  }

  bool isRemote(const std::string& folder) const override {
    std::wstring wide = toWide(folder);
    std::wstring root(wide.size() + MAX_PATH, L'\0');
    if (!GetVolumePathNameW(wide.c_str(), root.data(), static_cast<DWORD>(root.size())))
      return false;
    return GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
  }

  Result<std::string> currentUserSid() const override { return vx::currentUserSid(); }

  Status createWithList(const std::string& folder, const AccessList& list) const override {
    SystemAccessList built(list);
    if (!built.made().ok())
      return built.made();
    SECURITY_ATTRIBUTES attributes{sizeof attributes, built.descriptor(), FALSE};
    std::wstring wide = toWide(folder);
    if (!CreateDirectoryW(wide.c_str(), &attributes))
      return lastErrorFailure({folder});
    return Status::success();
  }

  Status applyList(const std::string& folder, SECURITY_INFORMATION what,
                   const AccessList& list) const override {
    SystemAccessList built(list);
    if (!built.made().ok())
      return built.made();
    std::wstring wide = toWide(folder);
    DWORD applied = SetNamedSecurityInfoW(wide.data(), SE_FILE_OBJECT, what, nullptr, nullptr,
                                          built.acl(), nullptr);
    if (applied != ERROR_SUCCESS)
      return windowsFailure(folder, applied);
    return Status::success();
  }

  Result<std::vector<std::string>> ownersWithin(const std::string& folder) const override {
    std::vector<std::string> owners;
    // Folders still to list, not a recursion: a path of the long form may
    // nest deeper than a thread's stack goes.
    std::vector<std::string> pending{cleanPath(folder)};
    if (Status read = addOwner(pending.back(), owners); !read.ok())
      return read;
    while (!pending.empty()) {
      std::string at = std::move(pending.back());
      pending.pop_back();
      if (Status listed = addEntries(at, owners, pending); !listed.ok())
        return listed;
    }
    return owners;
  }

 private:
  // The owner of the entry at `path` itself: a link there is not followed.
  static Status addOwner(const std::string& path, std::vector<std::string>& owners) {
    std::wstring wide = toWide(path);
    FileHandle entry(CreateFileW(
        wide.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!entry)
      return lastErrorFailure({path});
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD read = GetSecurityInfo(entry.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                 nullptr, nullptr, nullptr, &descriptor);
    if (read != ERROR_SUCCESS)
      return windowsFailure(path, read);
    LocalMem heldDescriptor(descriptor);
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(owner, &text))
      return lastErrorFailure({"the owner of ", path});
    LocalMem heldText(text);
    owners.push_back(toUtf8(text));
    return Status::success();
  }

  // The owners of the entries of `folder`; its folders, links aside, are
  // added to `pending`.
  static Status addEntries(const std::string& folder, std::vector<std::string>& owners,
                           std::vector<std::string>& pending) {
    WIN32_FIND_DATAW data;
    std::wstring pattern = toWide(folder) + L"\\*";
    FindHandle found(FindFirstFileW(pattern.c_str(), &data));
    if (!found)
      return lastErrorFailure({folder});
    do {
      std::wstring_view name = data.cFileName;
      if (name == L"." || name == L"..")
        continue;
      std::string path = folder + "\\" + toUtf8(name);
      if (Status read = addOwner(path, owners); !read.ok())
        return read;
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
          !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        pending.push_back(std::move(path));
    } while (FindNextFileW(found.get(), &data));
    Status ended = lastErrorFailure({folder});
    return ended.code() == ERROR_NO_MORE_FILES ? Status::success() : ended;
  }
};

// The folders to make, from the highest missing one down to `folder`;
// empty when it exists.
std::vector<std::string> missingFolders(const std::string& folder) {
  std::vector<std::string> missing;
  for (std::string& at : pathAndParents(folder)) {
    if (isFolder(at))
      break;
    missing.insert(missing.begin(), std::move(at));
  }
  return missing;
}

// Each parent made on the way gets the list too: with the list it would
// inherit, every signed-in account could rename it away and put a
// VANTORIX folder of its own where the Run value and the shortcuts point.
// A parent that another process makes meanwhile is left as it is, like
// every parent that was there before.
Status makeParents(std::span<const std::string> parents, const AccessList& list,
                   const FolderSecurity& security) {
  for (const std::string& parent : parents) {
    Status made = security.createWithList(parent, list);
    if (!made.ok() && !(made.code() == ERROR_ALREADY_EXISTS && isFolder(parent)))
      return made;
  }
  return Status::success();
}

// Where the list cannot be set, someone else decides who may change the
// folder: nothing goes into it. The user reads why; support the code.
Status listNotApplied(const Status& refusal) {
  if (refusal.code() == ERROR_ACCESS_DENIED)
    return refusal.rephrased(std::string(kFolderOfAnotherAccount.text));
  return refusal;
}

// A link or junction at the folder's name or above it leads the
// installation wherever its maker chose, while the Run value and the
// shortcuts name the link.
Status checkNoLinkOnTheWay(const std::string& folder) {
  for (const std::string& at : pathAndParents(folder)) {
    if (leadsElsewhere(at))
      return Status::failure(std::string(kFolderThroughLink.text));
  }
  return Status::success();
}

// The owner of an object may change its list whatever the list says: a
// folder, or a DLL in it, that another account made stays in that account's
// hands however private the folder is made.
Status checkOwnersWithin(const std::string& folder, std::string_view userSid,
                         const FolderSecurity& security) {
  Result<std::vector<std::string>> owners = security.ownersWithin(folder);
  if (!owners.ok() && owners.failure().code() == ERROR_ACCESS_DENIED)
    return owners.failure().rephrased(std::string(kFolderHoldsOthers.text));
  if (!owners.ok())
    return owners.failure();
  for (const std::string& owner : owners.value()) {
    if (!trustedOwner(owner, userSid))
      return Status::failure(std::string(kFolderHoldsOthers.text));
  }
  return Status::success();
}

// An existing folder, found so or made by another process meanwhile: taken
// only when it is what it seems and all of it is the user's.
Status takeExistingFolder(const std::string& folder, std::string_view userSid,
                          const AccessList& list, const FolderSecurity& security) {
  if (Status way = checkNoLinkOnTheWay(folder); !way.ok())
    return way;
  if (Status owned = checkOwnersWithin(folder, userSid, security); !owned.ok())
    return owned;
  Status applied = security.applyList(
      folder, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, list);
  return applied.ok() ? applied : listNotApplied(applied);
}

// Whether a list of ours means anything on the volume at `at`. One that keeps
// none (FAT, exFAT) has no owners either. A share's server knows the user as
// it knows them, maybe as another account: it may refuse a list that names
// the local account, or keep the user out of the folder just made, and it
// reports owners as it knows them.
bool listsApply(const std::string& at, const FolderSecurity& security) {
  if (security.isRemote(at))
    return false;
  std::optional<DWORD> flags = security.volumeFlags(at);
  return !flags || (*flags & FILE_PERSISTENT_ACLS);
}

}  // namespace

SystemAccessList::SystemAccessList(const AccessList& list) {
  DWORD size = sizeof(ACL);
  for (const AccessEntry& entry : list.entries) {
    PSID sid = nullptr;
    std::wstring wide = toWide(entry.sid);
    if (!ConvertStringSidToSidW(wide.c_str(), &sid)) {
      made_ = lastErrorFailure({"the SID ", entry.sid});
      return;
    }
    sids_.emplace_back(sid);
    size += sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(sid);
  }
  buffer_.resize((size + sizeof(DWORD) - 1) / sizeof(DWORD));
  PACL acl = this->acl();
  bool built = InitializeAcl(acl, size, ACL_REVISION);
  for (size_t i = 0; built && i < list.entries.size(); ++i) {
    const AccessEntry& entry = list.entries[i];
    built =
        AddAccessAllowedAceEx(acl, ACL_REVISION, entry.inheritance, entry.rights, sids_[i].get());
  }
  built = built && InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
          SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE);
  if (built && list.isProtected)
    built = SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  if (!built)
    made_ = lastErrorFailure({"building the access list"});
}

AccessList privateFolderList(std::string_view userSid) {
  constexpr BYTE kPassedOn = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
  return {{{std::string(userSid), FILE_ALL_ACCESS, kPassedOn},
           {std::string(kLocalSystemSid), FILE_ALL_ACCESS, kPassedOn},
           {std::string(kAdministratorsSid), FILE_ALL_ACCESS, kPassedOn}},
          true};
}

const FolderSecurity& systemFolderSecurity() {
  static const SystemFolderSecurity security;
  return security;
}

bool trustedOwner(std::string_view owner, std::string_view userSid) {
  return owner == userSid || owner == kLocalSystemSid || owner == kAdministratorsSid;
}

Status makePrivateFolder(const std::string& folder, const FolderSecurity& security) {
  // Before anything is made: a link would take the parents made too.
  if (Status way = checkNoLinkOnTheWay(folder); !way.ok())
    return way;
  std::vector<std::string> missing = missingFolders(folder);
  bool existed = missing.empty();
  // The volume is asked where the folder is, or where the first folder
  // made will be.
  if (!listsApply(existed ? folder : parentPath(missing.front()), security))
    return createFolder(folder);
  Result<std::string> user = security.currentUserSid();
  if (!user.ok())
    return user.failure();
  const std::string& sid = user.value();
  AccessList list = privateFolderList(sid);
  if (!existed) {
    missing.pop_back();
    if (Status parents = makeParents(missing, list, security); !parents.ok())
      return parents;
    // Private from its first moment: a file another account put into it
    // before the list arrived would stay that account's.
    Status made = security.createWithList(folder, list);
    if (made.ok())
      return made;
    if (made.code() != ERROR_ALREADY_EXISTS || !isFolder(folder))
      return made;
  }
  return takeExistingFolder(folder, sid, list, security);
}

Status makeTargetFolder(const std::string& folder, const FolderSecurity& security) {
  // The profile already keeps other accounts out of the default folder, and
  // its inherited list, which an organisation may have extended, stays as
  // it always was there.
  if (equalsIgnoringCase(cleanPath(folder), cleanPath(defaultDir())))
    return createFolder(folder);
  return makePrivateFolder(folder, security);
}

}  // namespace vx
