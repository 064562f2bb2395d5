#pragma once
// The runtime gate's boxes and the download page, as the program shows them.
#include <string>

#include "gate/runtime_gate.h"

namespace vx {

// Message boxes with no owner window and the caption "VANTORIX Setup"; the
// download page through the shell.
class MessageBoxGateDialogs final : public GateDialogs {
 public:
  bool askToInstallRuntime() const override;
  void showRuntimeNotInstalled() const override;
  void openDownloadPage(const std::string& url) const override;
};

}  // namespace vx
