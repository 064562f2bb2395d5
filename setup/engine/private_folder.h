#pragma once
// The install folder as only its user can change it. Beneath a drive root
// every signed-in account may create and change files by default; an
// executable that another account could replace or put a DLL beside would
// run as this user at every sign-in.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/handles.h"
#include "common/result.h"
#include "common/status.h"

namespace vx {

// One entry of an access list: whom it allows, what, and how it passes on to
// what the folder holds.
struct AccessEntry {
  std::string sid;  // in its text form, "S-1-5-18"
  DWORD rights = 0;
  BYTE inheritance = 0;
  bool operator==(const AccessEntry&) const = default;
};

struct AccessList {
  std::vector<AccessEntry> entries;
  bool isProtected = false;  // inherits nothing from the folder above
};

inline constexpr std::string_view kLocalSystemSid = "S-1-5-18";
inline constexpr std::string_view kAdministratorsSid = "S-1-5-32-544";

// Full control for the user, SYSTEM and the Administrators group, passed on
// to every file and folder inside, and nothing inherited from above.
AccessList privateFolderList(std::string_view userSid);

// A list in the form the system takes: its SIDs, the list itself and a
// security descriptor that carries it, protected when the list is.
class SystemAccessList {
 public:
  explicit SystemAccessList(const AccessList& list);
  SystemAccessList(const SystemAccessList&) = delete;
  SystemAccessList& operator=(const SystemAccessList&) = delete;

  // Success once built, else why not.
  const Status& made() const { return made_; }
  PACL acl() { return reinterpret_cast<PACL>(buffer_.data()); }
  SECURITY_DESCRIPTOR* descriptor() { return &descriptor_; }

 private:
  std::vector<LocalMem> sids_;
  std::vector<DWORD> buffer_;  // DWORDs keep the list aligned
  SECURITY_DESCRIPTOR descriptor_{};
  Status made_ = Status::success();
};

// What making the folder private asks of the system, so that tests can see
// every call. A failure names its object and carries the system's code.
class FolderSecurity {
 public:
  virtual ~FolderSecurity() = default;
  // The volume's file-system flags (FILE_PERSISTENT_ACLS, ...), or none when
  // the volume does not say.
  virtual std::optional<DWORD> volumeFlags(const std::string& folder) const = 0;
  // Whether the volume lies on another computer: a share, or a drive letter
  // mapped to one.
  virtual bool isRemote(const std::string& folder) const = 0;
  // The text form of the SID of the account this process runs as.
  virtual Result<std::string> currentUserSid() const = 0;
  // Creates the folder (its parent exists) with `list` from its first moment.
  virtual Status createWithList(const std::string& folder, const AccessList& list) const = 0;
  // Replaces the existing folder's list; `what` says which parts.
  virtual Status applyList(const std::string& folder, SECURITY_INFORMATION what,
                           const AccessList& list) const = 0;
  // The owners, as SIDs in text form, of `folder` and of everything in it at
  // any depth; a link inside counts with its own entry and is not followed.
  // Fails where an entry's owner or a folder's listing cannot be read.
  virtual Result<std::vector<std::string>> ownersWithin(const std::string& folder) const = 0;
};

// Whether what `owner` made may stay in the user's install folder: the
// user's own, and the system's and the Administrators', who have full
// control of it anyway. Anyone else keeps the right to change what they own.
bool trustedOwner(std::string_view owner, std::string_view userSid);

// The system's own calls.
const FolderSecurity& systemFolderSecurity();

// Makes `folder` with every missing parent and gives it, new or existing,
// the private list; each parent made gets it too, a parent that exists
// keeps its own security. On a volume that keeps no access lists (FAT,
// exFAT) and on a network share, whose server may know the user as another
// account, the folder is made as it is, and the volume's own rights decide.
// Fails with a German reason, before anything is made or changed, when a
// link or junction stands at the folder's name or at a folder above it, or
// when the existing folder or anything in it belongs to another account;
// and when the list cannot be set: the folder then belongs to another
// account. A reason given for a refused call keeps the call's code.
Status makePrivateFolder(const std::string& folder, const FolderSecurity& security);

// Stage 15's folder: the default one in the user's local application data,
// private through the profile it lies in, is made as it always was; any
// other is made private.
Status makeTargetFolder(const std::string& folder,
                        const FolderSecurity& security = systemFolderSecurity());

}  // namespace vx
