// Registry writes in the prefix's real registry: each kind of value lands as
// Windows stores it, and every failure names the key and the value with the
// registry's own code.
#include <windows.h>

#include <doctest/doctest.h>
#include <string>
#include <vector>

#include "common/registry_writer.h"
#include "support/fixtures/registry_fixture.h"

using namespace vx;
using namespace vx::test;

namespace {

const std::string kKey = "Software\\VANTORIX-Tests\\Writer";
const std::string kKeyName = "HKEY_CURRENT_USER\\Software\\VANTORIX-Tests\\Writer";

}  // namespace

TEST_CASE("a created key takes text, numbers and bytes as Windows stores them") {
  ScratchKey scratch("Software\\VANTORIX-Tests");
  Result<RegistryWriter> key = RegistryWriter::create(HKEY_CURRENT_USER, kKey, KEY_SET_VALUE);
  REQUIRE(key.ok());
  CHECK(key->name() == kKeyName);
  CHECK(key->writeText("InstallLocation", "D:\\Grüße\\VANTORIX").ok());
  CHECK(key->writeNumber("EstimatedSize", 8798).ok());
  const std::vector<std::uint8_t> mark{3, 0, 0, 0};
  CHECK(key->writeBytes("VANTORIX", mark).ok());

  RegValue text = readValue(kKey, "InstallLocation");
  CHECK(text.type == REG_SZ);
  CHECK(text.text == "D:\\Grüße\\VANTORIX");
  RegValue number = readValue(kKey, "EstimatedSize");
  CHECK(number.type == REG_DWORD);
  CHECK(number.number == 8798);
  RegValue bytes = readValue(kKey, "VANTORIX");
  CHECK(bytes.type == REG_BINARY);
  CHECK(bytes.bytes == std::vector<BYTE>{3, 0, 0, 0});

  CHECK(key->deleteValue("VANTORIX").ok());
  CHECK(readValue(kKey, "VANTORIX").type == REG_NONE);
}

TEST_CASE("a failed registry call names its key and value and keeps the registry's code") {
  ScratchKey scratch("Software\\VANTORIX-Tests");
  struct Case {
    const char* name;
    Status failure;
    std::string message;  // before the system's text
    DWORD code;
  };
  setText(kKey, "DisplayName", "VANTORIX");
  Result<RegistryWriter> readOnly = RegistryWriter::open(HKEY_CURRENT_USER, kKey, KEY_QUERY_VALUE);
  REQUIRE(readOnly.ok());
  Result<RegistryWriter> writable = RegistryWriter::open(HKEY_CURRENT_USER, kKey, KEY_SET_VALUE);
  REQUIRE(writable.ok());
  const Case cases[] = {
      {"a key that is not there",
       RegistryWriter::open(HKEY_CURRENT_USER, kKey + "\\Missing", KEY_SET_VALUE).status(),
       kKeyName + "\\Missing", ERROR_FILE_NOT_FOUND},
      {"a value written through a key opened only for reading",
       readOnly->writeText("DisplayName", "CELDRIK"), "writing DisplayName in " + kKeyName,
       ERROR_ACCESS_DENIED},
      {"a value deleted through it", readOnly->deleteValue("DisplayName"),
       "deleting DisplayName in " + kKeyName, ERROR_ACCESS_DENIED},
      {"a value that is not there", writable->deleteValue("NoSuchValue"),
       "deleting NoSuchValue in " + kKeyName, ERROR_FILE_NOT_FOUND},
      {"a key deleted while it has a subkey",
       deleteRegistryKey(HKEY_CURRENT_USER, "Software\\VANTORIX-Tests"),
       "deleting HKEY_CURRENT_USER\\Software\\VANTORIX-Tests", ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.name));
    REQUIRE_FALSE(c.failure.ok());
    CHECK(c.failure.message() == c.message + ": " + systemMessage(c.code));
    CHECK(c.failure.codeKind() == CodeKind::WindowsError);
    CHECK(c.failure.code() == c.code);
  }
  CHECK(readValue(kKey, "DisplayName").text == "VANTORIX");
}
