#include "file_dialog/new_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/name_display.h"

namespace file_dialog {
namespace {

std::string_view Trimmed(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

std::string Shown(std::string_view name) { return text::DisplayName(name).text; }

std::size_t NameLimit(const std::string& folder) {
  long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

std::optional<std::string> NewFolderRefusal(const std::string& folder, std::string_view typed,
                                            std::size_t path_limit) {
  std::string_view name = Trimmed(typed);
  if (name.empty()) return "Type a name for the new folder.";
  if (name.find('\0') != std::string_view::npos) return "A name cannot hold a NUL byte.";
  if (name.find('/') != std::string_view::npos) return "A folder's name cannot hold \"/\".";
  if (name == "." || name == "..") return Shown(name) + " cannot be a folder's name.";
  if (std::size_t limit = NameLimit(folder); name.size() > limit) {
    return "The name is too long: " + std::to_string(name.size()) + " bytes, room for " +
           std::to_string(limit) + ".";
  }
  std::string path = folder + std::string(name);
  if (path_limit != 0 && path.size() > path_limit) {
    return "The path is too long: " + std::to_string(path.size()) + " bytes, room for " +
           std::to_string(path_limit) + ".";
  }
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) return Shown(name) + " already exists.";
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return "Cannot make a folder in " + Shown(folder) + ": " + Reason(errno) + ".";
  }
  return std::nullopt;
}

NewFolder MakeNewFolder(const std::string& folder, std::string_view typed, std::size_t path_limit) {
  if (auto refusal = NewFolderRefusal(folder, typed, path_limit)) return {{}, *refusal};
  std::string_view name = Trimmed(typed);
  std::string path = folder + std::string(name);
  // Checked a moment ago, but the disk may have changed since.
  if (mkdir(path.c_str(), 0777) != 0) {
    return {{}, Shown(name) + ": cannot make the folder: " + Reason(errno) + "."};
  }
  return {path + "/", {}};
}

}  // namespace file_dialog
