#pragma once

#include <string>

namespace platform {

// The process's current directory, whatever its length; empty if unknown.
std::string CurrentDirectory();

}  // namespace platform
