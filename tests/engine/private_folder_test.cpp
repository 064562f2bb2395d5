#include <windows.h>

#include <doctest/doctest.h>
#include <optional>
#include <sddl.h>
#include <string>
#include <vector>

#include "common/text.h"
#include "engine/private_folder.h"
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

struct Call {
  std::string what;  // "create" or "apply"
  std::string folder;
  DWORD flags = 0;  // what "apply" sets
  bool operator==(const Call&) const = default;
};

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
  DWORD currentUserSid(std::string& sid) const override {
    sid = kUser;
    return ERROR_SUCCESS;
  }
  DWORD createWithList(const std::string& folder, const AccessList& list) const override {
    calls.push_back({"create", folder, 0});
    lists.push_back(list);
    if (createAnswer == ERROR_SUCCESS)
      makeDirectory(folder);
    return createAnswer;
  }
  DWORD applyList(const std::string& folder, SECURITY_INFORMATION what,
                  const AccessList& list) const override {
    calls.push_back({"apply", folder, what});
    lists.push_back(list);
    return applyAnswer;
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
  REQUIRE(built.error() == ERROR_SUCCESS);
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
  CHECK(built.error() != ERROR_SUCCESS);
}

TEST_CASE("a folder gets the list when it is made and when it exists; parents keep theirs") {
  TempDir dir;
  const std::string folder = dir / "Apps\\VANTORIX";
  struct Case {
    const char* what;
    bool exists;
    std::vector<Call> calls;
  };
  const Case cases[] = {
      {"made new: private from its first moment", false, {{"create", folder, 0}}},
      {"existing: its list replaced, nothing inherited", true, {{"apply", folder, kDaclProtected}}},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    removeTree(dir / "Apps");
    if (c.exists)
      makeDirectory(folder);
    RecordingSecurity security;
    Status made = makePrivateFolder(folder, security);
    REQUIRE_MESSAGE(made.ok(), made.message());
    CHECK(security.calls == c.calls);
    for (const AccessList& list : security.lists)
      CHECK(list.entries == privateFolderList(kUser).entries);
    CHECK(isDirectory(folder));
  }
}

TEST_CASE("a folder made by another process in the same moment gets the list as an existing one") {
  TempDir dir;
  const std::string folder = dir / "VANTORIX";
  // The folder appears between the look and the creation.
  struct Racing : RecordingSecurity {
    DWORD createWithList(const std::string& f, const AccessList& l) const override {
      calls.push_back({"create", f, 0});
      lists.push_back(l);
      makeDirectory(f);
      return ERROR_ALREADY_EXISTS;
    }
  } racing;
  Status made = makePrivateFolder(folder, racing);
  REQUIRE_MESSAGE(made.ok(), made.message());
  const std::vector<Call> expected = {{"create", folder, 0}, {"apply", folder, kDaclProtected}};
  CHECK(racing.calls == expected);
}

TEST_CASE("a folder whose list cannot be set is refused, and nothing else is done") {
  TempDir dir;
  const std::string folder = dir / "VANTORIX";
  makeDirectory(folder);
  RecordingSecurity security;
  SUBCASE("another account's folder: access denied") {
    security.applyAnswer = ERROR_ACCESS_DENIED;
    Status made = makePrivateFolder(folder, security);
    CHECK_FALSE(made.ok());
    CHECK(made.message() == kAnotherAccount);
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

TEST_CASE("a volume that keeps no access lists gets none; one that does not say still does") {
  TempDir dir;
  const std::string folder = dir / "VANTORIX";
  struct Case {
    const char* what;
    std::optional<DWORD> volume;
    bool exists;
    std::vector<Call> calls;
  };
  const DWORD fat = FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;
  const Case cases[] = {
      {"FAT, new folder", fat, false, {}},
      {"FAT, existing folder", fat, true, {}},
      {"no answer, new folder", std::nullopt, false, {{"create", folder, 0}}},
      {"no answer, existing folder", std::nullopt, true, {{"apply", folder, kDaclProtected}}},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    removeTree(folder);
    if (c.exists)
      makeDirectory(folder);
    RecordingSecurity security;
    security.volume = c.volume;
    Status made = makePrivateFolder(folder, security);
    REQUIRE_MESSAGE(made.ok(), made.message());
    CHECK(security.calls == c.calls);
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
  // Wine keeps no list that a program sets, so only the calls' answers show here.
  TempDir dir;
  const std::string folder = dir / "Apps\\VANTORIX";
  for (const char* state : {"new", "existing"}) {
    INFO(state);
    Status made = makePrivateFolder(folder, systemFolderSecurity());
    REQUIRE_MESSAGE(made.ok(), made.message());
    CHECK(isDirectory(folder));
  }
  std::string sid;
  REQUIRE(systemFolderSecurity().currentUserSid(sid) == ERROR_SUCCESS);
  CHECK(sid.starts_with("S-1-5-"));
}
