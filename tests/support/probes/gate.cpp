// The runtime gate on its own, with the program's boxes and with the
// addresses and the time limit a test gives it, so that a stalling server can be tried in seconds
// instead of the program's three minutes. Prints {"answer": "go-on" | "end"}.
//
//   probe-gate.exe <bootstrapper link> <download page> <time limit in ms>
#include <windows.h>

#include <cstdio>
#include <string>

#include "common/handles.h"
#include "gate/runtime_gate.h"
#include "main/gate_dialogs.h"
#include "support/fixtures/utf_text.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fputs("usage: probe-gate <link> <download page> <time limit ms>\n", stderr);
    return 2;
  }
  vx::ComApartment com(COINIT_APARTMENTTHREADED);
  vx::GateSettings settings;
  settings.bootstrap.link = vx::test::utf8(argv[1]);
  settings.downloadPage = vx::test::utf8(argv[2]);
  settings.bootstrap.timeLimit = std::chrono::milliseconds(_wtoi(argv[3]));
  const bool goOn =
      vx::runtimeGate(settings, vx::MessageBoxGateDialogs()).answer == vx::GateAnswer::GoOn;
  std::printf("{\"answer\": \"%s\"}\n", goOn ? "go-on" : "end");
  return 0;
}
