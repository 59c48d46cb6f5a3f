#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits a Windows command line into items: bytes 1 to 32 separate items, a
// stretch in double quotes may hold them (the quotes are dropped), and an
// empty pair of quotes before an item is skipped. Item 0 names the program.
std::vector<std::string> SplitWindowsCommandLine(std::string_view line);

}  // namespace platform
