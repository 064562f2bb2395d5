#include <cstdio>
#include <doctest/doctest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "support/build_paths.h"
#include "support/expected_uninstall_entry.h"
#include "support/registry_fixture.h"
#include "support/temp_dir.h"

namespace vx::test {

namespace {

std::string filledIn(std::string text, const EntryFacts& facts) {
  const std::pair<std::string, const std::string&> fields[] = {{"{exe}", facts.exe},
                                                               {"{folder}", facts.folder},
                                                               {"{site}", facts.site},
                                                               {"{date}", facts.date}};
  for (const auto& [field, value] : fields) {
    for (size_t at = text.find(field); at != std::string::npos;
         at = text.find(field, at + value.size()))
      text.replace(at, field.size(), value);
  }
  return text;
}

}  // namespace

std::vector<ExpectedValue> expectedUninstallEntry(const EntryFacts& facts) {
  // The build copies the table next to the test programs (tests/CMakeLists.txt).
  const nlohmann::json table =
      nlohmann::json::parse(readFile(buildPath("tests/support/uninstall-entry.json")));
  std::vector<ExpectedValue> values;
  for (const nlohmann::json& row : table) {
    ExpectedValue value;
    value.name = row.at("name").get<std::string>();
    const nlohmann::json& data = row.at("data");
    if (row.at("type") == "REG_SZ") {
      value.type = REG_SZ;
      value.text = filledIn(data.get<std::string>(), facts);
    } else if (row.at("type") == "REG_DWORD") {
      value.type = REG_DWORD;
      value.number = data == "{kib}" ? facts.kib : data.get<DWORD>();
    } else {
      throw std::runtime_error("uninstall-entry.json: no such type for " + value.name);
    }
    values.push_back(std::move(value));
  }
  return values;
}

std::string todayStamp() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char today[9];
  std::snprintf(today, sizeof today, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  return today;
}

void checkRegistryValues(const std::string& key, const std::vector<ExpectedValue>& expected) {
  for (const ExpectedValue& v : expected) {
    INFO(v.name);
    RegValue got = readValue(key, v.name);
    CHECK(got.type == v.type);
    if (v.type == REG_SZ)
      CHECK(got.text == v.text);
    if (v.type == REG_DWORD)
      CHECK(got.number == v.number);
  }
}

}  // namespace vx::test
