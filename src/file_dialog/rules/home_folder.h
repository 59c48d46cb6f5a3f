// "~" in a typed name, as a shell has it: the home folder from HOME, or from
// the user database when HOME is unset, empty or not a full path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace file_dialog {

// home_variable is HOME's value, or null when it is unset. Nothing when no
// home folder can be found.
std::optional<std::string> HomeFolder(const char* home_variable);
// The same, from this process's environment.
std::optional<std::string> HomeFolder();

// "~" and "~/x" become the home folder and x in it; anything else, "~user"
// among it, stays as typed, and so does "~" when there is no home.
std::string ExpandHome(std::string_view typed, const std::optional<std::string>& home);

}  // namespace file_dialog
