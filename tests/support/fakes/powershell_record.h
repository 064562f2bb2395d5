#pragma once
// Reading back what our stand-in powershell.exe recorded about its run.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/text.h"
#include "support/fixtures/build_paths.h"
#include "support/fixtures/temp_dir.h"

namespace vx::test::fake_ps {

// The folder that holds our powershell.exe and nothing else.
inline std::string folder() {
  return buildPath("test-programs/fake-powershell");
}

struct Record {
  std::string commandLine;
  std::vector<std::string> arguments;  // as CommandLineToArgvW read them, program first
  std::vector<std::string> environment;
  std::string workingFolder;
  std::string modulePath;
  unsigned startupFlags = 0;
  unsigned showWindow = 0;
  unsigned stdinType = 0;
  unsigned stdoutType = 0;
  unsigned stderrType = 0;
  std::string consoleTitle;  // the title of the console it is attached to
  unsigned processId = 0;
  unsigned childId = 0;  // the hanging child it started; 0: none

  // Every "NAME=value" entry whose name is `name` in any letter case.
  std::vector<std::string> entriesNamed(const std::string& name) const;
};

inline std::optional<Record> readRecord(const std::string& path) {
  if (!exists(path))
    return std::nullopt;
  nlohmann::json j = nlohmann::json::parse(readFile(path));
  Record r;
  j.at("commandLine").get_to(r.commandLine);
  j.at("arguments").get_to(r.arguments);
  j.at("environment").get_to(r.environment);
  j.at("workingFolder").get_to(r.workingFolder);
  j.at("modulePath").get_to(r.modulePath);
  j.at("startupFlags").get_to(r.startupFlags);
  j.at("showWindow").get_to(r.showWindow);
  j.at("stdinType").get_to(r.stdinType);
  j.at("stdoutType").get_to(r.stdoutType);
  j.at("stderrType").get_to(r.stderrType);
  j.at("consoleTitle").get_to(r.consoleTitle);
  j.at("processId").get_to(r.processId);
  j.at("childId").get_to(r.childId);
  return r;
}

inline std::vector<std::string> Record::entriesNamed(const std::string& name) const {
  std::vector<std::string> found;
  for (const std::string& entry : environment) {
    size_t equals = entry.find('=', 1);
    if (equals == name.size() && equalsIgnoringCase(entry.substr(0, equals), name))
      found.push_back(entry);
  }
  return found;
}

}  // namespace vx::test::fake_ps
