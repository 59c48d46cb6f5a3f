// The program's command-line arguments, without item 0 (the program itself).
#pragma once

#include <string>
#include <vector>

namespace platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace platform
