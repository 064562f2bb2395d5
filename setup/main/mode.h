#pragma once
// Which way the program runs, decided from the command line alone.
#include <span>
#include <string>
#include <vector>

namespace vx {

enum class Mode { Interactive, Silent };

// `arguments` are those after the program's own name. "--silent" or
// "/silent", in any letter case, as a whole argument anywhere selects the
// silent update; every other argument is ignored.
Mode selectMode(std::span<const std::string> arguments);

// The process's arguments after its own name, split by the usual Windows rules.
std::vector<std::string> commandLineArguments();

}  // namespace vx
