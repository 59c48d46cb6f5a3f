#include <windows.h>

#include "platform/command_line.h"
#include "platform/windows_command_line.h"

namespace platform {

std::vector<std::string> CommandLineArguments(int, char**) {
  std::vector<std::string> items = SplitWindowsCommandLine(GetCommandLineA());
  if (!items.empty()) items.erase(items.begin());
  return items;
}

}  // namespace platform
