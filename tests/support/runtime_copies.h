#pragma once
// Copies of the probe runtime (probe_webview2_runtime.cpp), each in a version
// folder of its own: the runtimes of several registrations, channels or the
// folder a policy names, side by side. A copy that the loader loaded keeps a
// record of its own, so a test sees which runtime was started.
#include <string>
#include <vector>

#include "support/probe_webview2_runtime_record.h"
#include "support/temp_dir.h"

namespace vx::test {

class ProbeRuntimes {
 public:
  ProbeRuntimes() = default;
  // Unloads every copy the loader loaded (it never does so itself), so that
  // their folders can be removed.
  ~ProbeRuntimes();
  ProbeRuntimes(const ProbeRuntimes&) = delete;
  ProbeRuntimes& operator=(const ProbeRuntimes&) = delete;

  // A version folder named `name` below this fixture's own folder, holding
  // the probe runtime's browser DLL and the DLL beside it; its full path.
  std::string add(const std::string& name);
  // A folder without any runtime in it; its full path.
  std::string addEmpty(const std::string& name);

  // What the copy in `folder` saw; all zero when it was never loaded.
  ProbeRecord record(const std::string& folder) const;
  // Clears every loaded copy's record.
  void reset() const;

 private:
  TempDir root_;
  std::vector<std::string> folders_;
};

// The browser DLL of a probe runtime's version folder.
std::string probeDll(const std::string& folder);

}  // namespace vx::test
