// The start of the staged test build
// (test-programs/setup-staged/VANTORIX-Setup-staged.exe): the shipped
// program's start-up with a stage hook of its own. It is the shipped program
// but for two arguments, which the shipped program ignores:
//   --stop-at=<pct> [--stop-note=<path>]  once that stage has been announced,
//     creates the file <path> and waits there for ever, for the test to kill
//     the process where a crash or a power cut would end it;
//   --fail-at=<pct>  throws there, as a fault nobody foresaw would.
#include <windows.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "common/handles.h"
#include "common/text.h"
#include "main/gate_settings.h"
#include "main/mode.h"
#include "main/start_up.h"

namespace {

struct Plan {
  int stopAt = -1;
  int failAt = -1;
  std::string note;
};

Plan planFromArguments() {
  Plan plan;
  for (const std::string& argument : vx::commandLineArguments()) {
    std::string_view text = argument;
    auto valueOf = [&](std::string_view name) { return std::string(text.substr(name.size())); };
    if (text.starts_with("--stop-at="))
      plan.stopAt = std::stoi(valueOf("--stop-at="));
    else if (text.starts_with("--fail-at="))
      plan.failAt = std::stoi(valueOf("--fail-at="));
    else if (text.starts_with("--stop-note="))
      plan.note = valueOf("--stop-note=");
  }
  return plan;
}

// Read at each stage, on the installing thread, so that a malformed argument
// fails the installation as any fault in a stage would.
void stageReached(int pct, std::string_view) {
  const Plan plan = planFromArguments();
  if (pct == plan.failAt)
    throw std::runtime_error("Fehler mit Absicht bei " + std::to_string(pct) + " %");
  if (pct != plan.stopAt)
    return;
  if (!plan.note.empty()) {
    vx::FileHandle note(CreateFileW(vx::toWide(plan.note).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  Sleep(INFINITE);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  vx::startUp(vx::programGateSettings(), stageReached);
  return 0;
}
