#include <windows.h>

#include <algorithm>
#include <doctest/doctest.h>
#include <optional>
#include <sddl.h>
#include <string>
#include <vector>

#include "common/text.h"
#include "engine/private_folder.h"
#include "support/fixtures/other_account.h"
#include "support/fixtures/scoped_environment.h"
#include "support/fixtures/temp_dir.h"

using namespace vx;
using namespace vx::test;

namespace {

constexpr std::string_view kUser = "S-1-5-21-1004336348-1177238915-682003330-1001";
constexpr DWORD kFullControl = 0x1F01FF;
constexpr BYTE kFilesAndFolders = 0x01 | 0x02;  // OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE
constexpr DWORD kDaclProtected = 0x00000004 | 0x80000000;
const std::string kAnotherAccount =
    "Er gehört einem anderen Benutzerkonto, das dir nicht erlaubt, seine Zugriffsrechte "
    "festzulegen";
const std::string kHoldsOthers = "Er oder etwas darin gehört einem anderen Benutzerkonto";
const std::string kThroughLink =
    "Er oder ein Ordner darüber ist ein Verweis auf einen anderen Ordner";
constexpr std::string_view kAnotherUser = "S-1-5-21-1004336348-1177238915-682003330-1002";

struct Call {
  std::string what;  // "create" or "apply"
  std::string folder;
  DWORD flags = 0;  // what "apply" sets
  bool operator==(const Call&) const = default;
};

// The system's answer to a call on `folder`, in the form the system's own
// security gives it.
Status answered(const std::string& folder, DWORD answer) {
  return answer == ERROR_SUCCESS ? Status::success() : windowsFailure(folder, answer);
}

// Records every call that would change a folder's security; folders it is
// asked to create are made for real, plainly, so the file system shows them.
class RecordingSecurity : public FolderSecurity {
 public:
  std::optional<DWORD> volume = FILE_PERSISTENT_ACLS | FILE_CASE_PRESERVED_NAMES;
  DWORD createAnswer = ERROR_SUCCESS;
  DWORD applyAnswer = ERROR_SUCCESS;
  mutable std::vector<Call> calls;
  mutable std::vector<AccessList> lists;

  std::optional<DWORD> volumeFlags(const std::string&) const override { return volume; }
  bool remote = false;
  bool isRemote(const std::string&) const override { return remote; }
  Result<std::string> currentUserSid() const override { return std::string(kUser); }
  Status createWithList(const std::string& folder, const AccessList& list) const override {
    calls.push_back({"create", folder, 0});
    lists.push_back(list);
    if (createAnswer == ERROR_SUCCESS)
      makeDirectory(folder);
    return answered(folder, createAnswer);
  }
  Status applyList(const std::string& folder, SECURITY_INFORMATION what,
                   const AccessList& list) const override {
    calls.push_back({"apply", folder, what});
    lists.push_back(list);
    return answered(folder, applyAnswer);
  }
  // Owners as data: what the folder and its content would report.
  std::vector<std::string> owners{std::string(kUser)};
  DWORD ownersAnswer = ERROR_SUCCESS;
  mutable int ownerSurveys = 0;
  Result<std::vector<std::string>> ownersWithin(const std::string& folder) const override {
    ++ownerSurveys;
    if (ownersAnswer != ERROR_SUCCESS)
      return answered(folder, ownersAnswer);
    return owners;
  }
};

}  // namespace

TEST_CASE(
    "the folder's list: user, SYSTEM and Administrators with full control, passed on, protected") {
  AccessList list = privateFolderList(kUser);
  CHECK(list.isProtected);
  REQUIRE(list.entries.size() == 3);
  const char* sids[] = {kUser.data(), "S-1-5-18", "S-1-5-32-544"};
  for (size_t i = 0; i < 3; ++i) {
    INFO(sids[i]);
    CHECK(list.entries[i].sid == sids[i]);
    CHECK(list.entries[i].rights == kFullControl);
    CHECK(list.entries[i].inheritance == kFilesAndFolders);
  }
}

TEST_CASE("the list as the system takes it: allowing entries in order, passed on, protected") {
  SystemAccessList built(privateFolderList(kUser));
  REQUIRE(built.made().ok());
  BOOL present = FALSE;
  BOOL defaulted = TRUE;
  PACL acl = nullptr;
  REQUIRE(GetSecurityDescriptorDacl(built.descriptor(), &present, &acl, &defaulted));
  CHECK(present);
  CHECK_FALSE(defaulted);
  REQUIRE(acl == built.acl());
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  REQUIRE(GetSecurityDescriptorControl(built.descriptor(), &control, &revision));
  CHECK((control & SE_DACL_PROTECTED) != 0);
  CHECK(IsValidAcl(acl));
  REQUIRE(acl->AceCount == 3);
  const char* sids[] = {kUser.data(), "S-1-5-18", "S-1-5-32-544"};
  for (DWORD i = 0; i < 3; ++i) {
    INFO(sids[i]);
    void* ace = nullptr;
    REQUIRE(GetAce(acl, i, &ace));
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    CHECK(allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE);
    CHECK(allowed->Header.AceFlags == kFilesAndFolders);
    CHECK(allowed->Mask == kFullControl);
    wchar_t* text = nullptr;
    REQUIRE(ConvertSidToStringSidW(const_cast<DWORD*>(&allowed->SidStart), &text));
    CHECK(toUtf8(text) == sids[i]);
    LocalFree(text);
  }
}

TEST_CASE("a list naming what is no SID is not built") {
  SystemAccessList built({{{"S-1-5-nonsense", kFullControl, kFilesAndFolders}}, true});
  CHECK_FALSE(built.made().ok());
  CHECK(built.made().codeKind() == CodeKind::WindowsError);
}

TEST_CASE(
    "a folder gets the list when it is made and when it exists, and so does each parent made "
    "for it; existing parents keep theirs") {
  TempDir dir;
  const std::string apps = dir / "Apps";
  const std::string games = dir / "Apps\\Games";
  const std::string folder = dir / "Apps\\Games\\VANTORIX";
  struct Case {
    const char* what;
    std::string existing;  // made before, plainly; empty for none
    std::vector<Call> calls;
  };
  const Case cases[] = {
      {"made new with both parents: each private from its first moment, top down",
       "",
       {{"create", apps, 0}, {"create", games, 0}, {"create", folder, 0}}},
      {"made new in an existing parent: that parent left alone",
       apps,
       {{"create", games, 0}, {"create", folder, 0}}},
      {"made new where both parents exist", games, {{"create", folder, 0}}},
      {"existing: its list replaced, nothing inherited",
       folder,
       {{"apply", folder, kDaclProtected}}},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    removeTree(apps);
    if (!c.existing.empty())
      makeDirectory(c.existing);
    RecordingSecurity security;
    Status made = makePrivateFolder(folder, security);
    REQUIRE_MESSAGE(made.ok(), made.message());
    CHECK(security.calls == c.calls);
    for (const AccessList& list : security.lists)
      CHECK(list.entries == privateFolderList(kUser).entries);
    CHECK(isDirectory(folder));
  }
}

TEST_CASE(
    "a parent that cannot be made ends it there, naming that parent; one made meanwhile is "
    "fine") {
  TempDir dir;
  const std::string apps = dir / "Apps";
  const std::string folder = dir / "Apps\\VANTORIX";
  struct Refusing : RecordingSecurity {
    DWORD answer = ERROR_ACCESS_DENIED;
    Status createWithList(const std::string& f, const AccessList& l) const override {
      if (f != apps_)
        return RecordingSecurity::createWithList(f, l);
      calls.push_back({"create", f, 0});
      if (answer == ERROR_ALREADY_EXISTS)
        makeDirectory(f);
      return answered(f, answer);
    }
    std::string apps_;
  };
  SUBCASE("refused") {
    Refusing security;
    security.apps_ = apps;
    Status made = makePrivateFolder(folder, security);
    CHECK_FALSE(made.ok());
    CHECK(made.message() == apps + ": " + systemMessage(ERROR_ACCESS_DENIED));
    CHECK(security.calls == std::vector<Call>{{"create", apps, 0}});
  }
  SUBCASE("made by another process in the same moment") {
    Refusing security;
    security.apps_ = apps;
    security.answer = ERROR_ALREADY_EXISTS;
    Status made = makePrivateFolder(folder, security);
    REQUIRE_MESSAGE(made.ok(), made.message());
    CHECK(security.calls == std::vector<Call>{{"create", apps, 0}, {"create", folder, 0}});
  }
}

TEST_CASE("a folder made by another process in the same moment is taken as an existing one") {
  TempDir dir;
  const std::string folder = dir / "VANTORIX";
  // The folder appears between the look and the creation.
  struct Racing : RecordingSecurity {
    Status createWithList(const std::string& f, const AccessList& l) const override {
      calls.push_back({"create", f, 0});
      lists.push_back(l);
      makeDirectory(f);
      return answered(f, ERROR_ALREADY_EXISTS);
    }
  };
  struct Case {
    const char* what;
    std::string owner;
    std::string message;  // empty: taken
    std::vector<Call> calls;
  };
  const Case cases[] = {
      {"by the user: it gets the list",
       std::string(kUser),
       "",
       {{"create", folder, 0}, {"apply", folder, kDaclProtected}}},
      {"by another account: refused",
       std::string(kAnotherUser),
       kHoldsOthers,
       {{"create", folder, 0}}},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    removeTree(folder);
    Racing racing;
    racing.owners = {c.owner};
    Status made = makePrivateFolder(folder, racing);
    CHECK(made.ok() == c.message.empty());
    CHECK(made.message() == c.message);
    CHECK(racing.calls == c.calls);
  }
}

TEST_CASE("a folder whose list cannot be set is refused, and nothing else is done") {
  TempDir dir;
  const std::string folder = dir / "VANTORIX";
  makeDirectory(folder);
  RecordingSecurity security;
  SUBCASE("another account's folder: access denied, which support still reads") {
    security.applyAnswer = ERROR_ACCESS_DENIED;
    Status made = makePrivateFolder(folder, security);
    CHECK_FALSE(made.ok());
    CHECK(made.message() == kAnotherAccount);
    CHECK(made.codeKind() == CodeKind::WindowsError);
    CHECK(made.code() == ERROR_ACCESS_DENIED);
  }
  SUBCASE("any other failure names the folder and the system's reason") {
    security.applyAnswer = ERROR_NOT_SUPPORTED;
    Status made = makePrivateFolder(folder, security);
    CHECK_FALSE(made.ok());
    CHECK(made.message().starts_with(folder + ": "));
    CHECK(made.message().size() > folder.size() + 2);
  }
  CHECK(entriesOf(folder).empty());
}

TEST_CASE(
    "a volume that keeps no access lists and a network share get no list and no owner is "
    "asked about; a volume that does not say still does") {
  TempDir dir;
  const std::string folder = dir / "Apps\\VANTORIX";
  struct Case {
    const char* what;
    std::optional<DWORD> volume;
    bool remote;
    bool exists;
    std::vector<Call> calls;
  };
  const DWORD fat = FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;
  const DWORD ntfs = FILE_PERSISTENT_ACLS | FILE_CASE_PRESERVED_NAMES;
  const std::string apps = dir / "Apps";
  const Case cases[] = {
      {"FAT, new folder", fat, false, false, {}},
      {"FAT, existing folder", fat, false, true, {}},
      // The server may know the user as another account: the share's own
      // rights decide, and its owners are the server's view.
      {"a network share, new folder", ntfs, true, false, {}},
      {"a network share, existing folder", ntfs, true, true, {}},
      {"no answer, new folder",
       std::nullopt,
       false,
       false,
       {{"create", apps, 0}, {"create", folder, 0}}},
      {"no answer, existing folder",
       std::nullopt,
       false,
       true,
       {{"apply", folder, kDaclProtected}}},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    removeTree(apps);
    if (c.exists)
      makeDirectory(folder);
    RecordingSecurity security;
    security.volume = c.volume;
    security.remote = c.remote;
    // Where no list is set, an owner would not matter: none is asked about.
    if (c.calls.empty())
      security.owners = {std::string(kAnotherUser)};
    Status made = makePrivateFolder(folder, security);
    REQUIRE_MESSAGE(made.ok(), made.message());
    CHECK(security.calls == c.calls);
    CHECK(security.ownerSurveys == (c.exists && !c.calls.empty() ? 1 : 0));
    CHECK(isDirectory(folder));
  }
}

TEST_CASE(
    "the default folder in the local application data is made as always; any other gets the list") {
  TempDir dir;
  ScopedVariable localAppData("LOCALAPPDATA", dir / "Local");
  struct Case {
    std::string folder;
    bool listed;
  };
  const Case cases[] = {
      {dir / "Local\\Programs\\VANTORIX", false},
      {dir / "local\\programs\\vantorix\\", false},
      {dir / "Local\\Programs\\Tools\\VANTORIX", true},
      {dir / "Apps\\VANTORIX", true},
  };
  for (const Case& c : cases) {
    INFO(c.folder);
    RecordingSecurity security;
    Status made = makeTargetFolder(c.folder, security);
    REQUIRE_MESSAGE(made.ok(), made.message());
    CHECK(isDirectory(c.folder));
    CHECK(security.calls.empty() != c.listed);
  }
}

TEST_CASE("the system's own calls accept the list for a new and an existing folder") {
  // Wine keeps a list a program sets only as the mode of an entry it makes
  // (install_target_test.cpp reads that back), so mostly the calls' answers show here.
  TempDir dir;
  const std::string folder = dir / "Apps\\VANTORIX";
  for (const char* state : {"new", "existing"}) {
    INFO(state);
    Status made = makePrivateFolder(folder, systemFolderSecurity());
    REQUIRE_MESSAGE(made.ok(), made.message());
    CHECK(isDirectory(folder));
  }
  Result<std::string> sid = systemFolderSecurity().currentUserSid();
  REQUIRE(sid.ok());
  CHECK(sid->starts_with("S-1-5-"));
  CHECK_FALSE(systemFolderSecurity().isRemote(folder));
}

TEST_CASE(
    "whose things may stay in the install folder: the user's, SYSTEM's, the Administrators'") {
  struct Case {
    std::string_view owner;
    bool trusted;
  };
  const Case cases[] = {
      {kUser, true},
      {"S-1-5-18", true},
      {"S-1-5-32-544", true},
      {kAnotherUser, false},
      {"S-1-5-7", false},       // Anonymous Logon: Wine's other user
      {"S-1-1-0", false},       // Everyone
      {"S-1-5-11", false},      // Authenticated Users
      {"S-1-5-32-545", false},  // Users
      {"S-1-5-21-1004336348-1177238915-682003330-100", false},    // the user's SID cut short
      {"S-1-5-21-1004336348-1177238915-682003330-10011", false},  // and one longer
      {"", false},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.owner));
    CHECK(trustedOwner(c.owner, kUser) == c.trusted);
  }
}

TEST_CASE(
    "an existing folder is taken only when it and all in it are the user's, SYSTEM's or the "
    "Administrators'") {
  TempDir dir;
  const std::string folder = dir / "VANTORIX";
  makeDirectory(folder);
  struct Case {
    const char* what;
    std::vector<std::string> owners;  // the folder's first, then its content's
    DWORD answer;
    std::string message;  // empty: taken, and its list replaced
    DWORD code;           // kept with the message: the refused call's, none for a rule of ours
  };
  const std::string user(kUser);
  const Case cases[] = {
      {"all the user's", {user, user, user}, ERROR_SUCCESS, "", 0},
      {"the user's with the system's and an administrator's",
       {user, "S-1-5-18", "S-1-5-32-544"},
       ERROR_SUCCESS,
       "",
       0},
      {"the folder another account's",
       {std::string(kAnotherUser), user},
       ERROR_SUCCESS,
       kHoldsOthers,
       0},
      {"the user's folder with another account's DLL in it",
       {user, user, std::string(kAnotherUser)},
       ERROR_SUCCESS,
       kHoldsOthers,
       0},
      {"something in it whose owner the user may not read",
       {user},
       ERROR_ACCESS_DENIED,
       kHoldsOthers,
       ERROR_ACCESS_DENIED},
      {"the owners unreadable for another reason",
       {user},
       ERROR_SHARING_VIOLATION,
       folder + ": " + systemMessage(ERROR_SHARING_VIOLATION),
       ERROR_SHARING_VIOLATION},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    RecordingSecurity security;
    security.owners = c.owners;
    security.ownersAnswer = c.answer;
    Status made = makePrivateFolder(folder, security);
    CHECK(security.ownerSurveys == 1);
    if (c.message.empty()) {
      CHECK_MESSAGE(made.ok(), made.message());
      CHECK(security.calls == std::vector<Call>{{"apply", folder, kDaclProtected}});
    } else {
      CHECK_FALSE(made.ok());
      CHECK(made.message() == c.message);
      CHECK(made.code() == c.code);
      CHECK(security.calls.empty());
    }
  }
}

TEST_CASE("a new folder has no owners to ask about") {
  TempDir dir;
  RecordingSecurity security;
  security.owners = {std::string(kAnotherUser)};
  Status made = makePrivateFolder(dir / "Apps\\VANTORIX", security);
  REQUIRE_MESSAGE(made.ok(), made.message());
  CHECK(security.ownerSurveys == 0);
}

TEST_CASE("a link at the folder's name or above it is refused before anything is made") {
  struct Case {
    const char* what;
    std::string link;    // planted, under the test's folder
    std::string target;  // what it leads to, under the test's folder
    std::string folder;  // the folder asked for, under the test's folder
  };
  const Case cases[] = {
      {"at the folder's name", "Apps\\VANTORIX", "elsewhere\\VANTORIX", "Apps\\VANTORIX"},
      {"at its parent", "Apps", "elsewhere", "Apps\\VANTORIX"},
      {"at a parent further up, the folder not made yet", "Apps", "elsewhere",
       "Apps\\New\\VANTORIX"},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    TempDir dir;
    makeDirectory(dir / "elsewhere\\VANTORIX");
    if (c.link != "Apps")
      makeDirectory(dir / "Apps");
    PlantedLink link(dir / c.link, dir / c.target);
    RecordingSecurity security;
    Status made = makePrivateFolder(dir / c.folder, security);
    CHECK_FALSE(made.ok());
    CHECK(made.message() == kThroughLink);
    CHECK(security.calls.empty());
    CHECK(security.ownerSurveys == 0);
    // Nothing was made behind the link.
    CHECK(entriesOf(dir / "elsewhere") == std::vector<std::string>{"VANTORIX"});
    CHECK(entriesOf(dir / "elsewhere\\VANTORIX").empty());
  }
}

TEST_CASE("the system names the owner of every entry inside, and follows no link in there") {
  TempDir dir;
  const std::string folder = dir / "VANTORIX";
  makeDirectory(folder + "\\plugins\\deep");
  writeFile(folder + "\\VANTORIX.exe", "ours");
  writeFile(folder + "\\plugins\\deep\\helper.dll", "another account's");
  giveToAnotherAccount(folder + "\\plugins\\deep\\helper.dll");
  // A link inside leads to a folder of another account's with more in it.
  const std::string outside = dir / "outside";
  makeDirectory(outside);
  writeFile(outside + "\\a.dll", "a");
  writeFile(outside + "\\b.dll", "b");
  giveToAnotherAccount(outside);
  PlantedLink link(folder + "\\linked", outside);

  Result<std::vector<std::string>> surveyed = systemFolderSecurity().ownersWithin(folder);
  REQUIRE(surveyed.ok());
  const std::vector<std::string>& owners = surveyed.value();
  // The folder, VANTORIX.exe, plugins, deep, helper.dll and the link: six
  // entries, the link once for itself (which Wine reads as its target's).
  CHECK(owners.size() == 6);
  const std::string ours = ourSid();
  CHECK(std::count(owners.begin(), owners.end(), ours) == 4);
  CHECK(std::count(owners.begin(), owners.end(), "S-1-5-7") == 2);
}
