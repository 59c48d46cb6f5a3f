#include "file_dialog/rules/new_folder.h"

#include <sys/stat.h>

#include <cerrno>

#include "file_dialog/rules/path_checks.h"
#include "text/name_display.h"

namespace file_dialog {
namespace {

std::string_view Trimmed(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

std::string Shown(std::string_view name) { return text::DisplayName(name).text; }

}  // namespace

std::optional<std::string> NewFolderRefusal(const std::string& folder, std::string_view typed,
                                            std::size_t path_limit) {
  std::string_view name = Trimmed(typed);
  if (name.empty()) return "Type a name for the new folder.";
  if (name.find('\0') != std::string_view::npos) return "A name cannot hold a NUL byte.";
  if (name.find('/') != std::string_view::npos) return "A folder's name cannot hold \"/\".";
  if (name == "." || name == "..") return Shown(name) + " cannot be a folder's name.";
  if (std::optional<NameRoom::LongPart> part = NameRoom(folder).TooLong(name)) {
    return TooLongMessage("The name is", part->part.size(), part->room);
  }
  std::string path = folder + std::string(name);
  if (path_limit != 0 && path.size() > path_limit) {
    return TooLongMessage("The path is", path.size(), path_limit);
  }
  if (EntryExists(path)) return Shown(name) + " already exists.";
  return CannotCreateIn(folder, "make a folder");
}

NewFolder MakeNewFolder(const std::string& folder, std::string_view typed, std::size_t path_limit) {
  if (auto refusal = NewFolderRefusal(folder, typed, path_limit)) return {{}, *refusal};
  std::string_view name = Trimmed(typed);
  std::string path = folder + std::string(name);
  // Checked a moment ago, but the disk may have changed since.
  if (mkdir(path.c_str(), 0777) != 0) {
    return {{}, Shown(name) + ": cannot make the folder: " + ErrorReason(errno) + "."};
  }
  return {path + "/", {}};
}

}  // namespace file_dialog
