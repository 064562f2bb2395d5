#include <windows.h>

#include <shellapi.h>

#include "common/handles.h"
#include "common/text.h"
#include "main/mode.h"

namespace vx {

Mode selectMode(std::span<const std::string> arguments) {
  for (const std::string& argument : arguments) {
    if (equalsIgnoringCase(argument, "--silent") || equalsIgnoringCase(argument, "/silent")) {
      return Mode::Silent;
    }
  }
  return Mode::Interactive;
}

std::vector<std::string> commandLineArguments() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  LocalMem owner(argv);
  if (!argv)
    return {};
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i)
    arguments.push_back(toUtf8(argv[i]));
  return arguments;
}

}  // namespace vx
