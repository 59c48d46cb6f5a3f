// What the disk says about a path a dialog is about to return: whether it is
// there and what it is, why it cannot be used, whether each of its parts fits
// the file system's name limit, and whether a file may be made in a folder.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace file_dialog {

struct PathState {
  // Unusable: the reason is in error (a folder on the way may not be
  // searched, a loop of links, ...), so whether it is there cannot be told.
  enum class Kind { Missing, Folder, File, Unusable };
  Kind kind = Kind::Missing;
  int error = 0;
  // Missing because the path is a link to nothing: what the link holds.
  std::string broken_link;
};

// Follows links, as opening the path would; a path missing so is looked at
// once more, to tell a link to nothing.
PathState InspectPath(const std::string& path);

// Whether there is an entry of that name at all, a link to nothing included.
bool EntryExists(const std::string& path);

// An entry that is no folder, as a listing tells them: a link that leads
// nowhere counts.
bool IsFileEntry(const std::string& path);

// "NAME is a link to TARGET, which does not exist."
std::string BrokenLinkMessage(std::string_view path, const PathState& state);

// One line that names what cannot be used and why; shown is already safe.
std::string UnusableMessage(std::string_view shown, int error);

// strerror's text inside a sentence: "permission denied".
std::string ErrorReason(int error);

// "<what> too long: <size> bytes, room for <room>."
std::string TooLongMessage(std::string_view what, std::size_t size, std::size_t room);

// The limits of the names in one folder (ending with "/"), found by one walk
// from "/" (pathconf's _PC_NAME_MAX where the path leaves the folders that
// exist) and kept for every name looked at there.
class NameRoom {
 public:
  explicit NameRoom(std::string folder);

  struct LongPart {
    std::string part;
    std::size_t room = 0;
  };
  // The part of folder + name longer than its file system takes.
  std::optional<LongPart> TooLong(std::string_view name);

 private:
  std::size_t Room();

  std::string folder_;
  std::optional<LongPart> long_folder_part_;
  bool folder_there_ = true;
  std::optional<std::size_t> room_;
};

// Why this process cannot make an entry in folder (ending with "/"): "Cannot
// <make> in <folder>: <reason>."; nothing is made to find out.
std::optional<std::string> CannotCreateIn(const std::string& folder,
                                          std::string_view make = "create files");

// Every look at the disk made here is told to the watcher first, so that a
// test can see what one decision asks of the disk. Null: none.
using DiskLookWatcher = void (*)(std::string_view call, const std::string& path);
void WatchDiskLooks(DiskLookWatcher watcher);

}  // namespace file_dialog
