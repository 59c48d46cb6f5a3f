#include "file_dialog/rules/home_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace file_dialog {
namespace {

std::optional<std::string> DatabaseHome() {
  std::vector<char> buffer(4096);
  for (;;) {
    struct passwd entry, *found = nullptr;
    int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 4);
      continue;
    }
    if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') return {};
    return std::string(found->pw_dir);
  }
}

}  // namespace

std::optional<std::string> HomeFolder(const char* home_variable) {
  if (home_variable != nullptr && home_variable[0] == '/') return std::string(home_variable);
  return DatabaseHome();
}

std::optional<std::string> HomeFolder() { return HomeFolder(std::getenv("HOME")); }

std::string ExpandHome(std::string_view typed, const std::optional<std::string>& home) {
  if (!home || typed.empty() || typed.front() != '~') return std::string(typed);
  std::string_view rest = typed.substr(1);
  if (!rest.empty() && rest.front() != '/') return std::string(typed);
  std::string expanded = *home;
  // "/" as home and "~/x": one slash between them.
  if (!rest.empty() && !expanded.empty() && expanded.back() == '/') rest.remove_prefix(1);
  return expanded + std::string(rest);
}

}  // namespace file_dialog
