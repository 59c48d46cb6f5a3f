// What the disk says about a path a dialog is about to return: whether it is
// there and what it is, why it cannot be used, whether each of its parts fits
// the file system's name limit, and whether a file may be made in a folder.
#pragma once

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
};

// Follows links, as opening the path would.
PathState InspectPath(const std::string& path);

// One line that names what cannot be used and why; shown is already safe.
std::string UnusableMessage(std::string_view shown, int error);

// A part of path longer than its file system takes (pathconf's
// _PC_NAME_MAX where the path leaves the folders that exist): the message.
std::optional<std::string> NameTooLong(const std::string& path);

// Why no file can be made in folder (ending with "/") by this process, if it
// cannot; nothing is made to find out.
std::optional<std::string> CannotCreateIn(const std::string& folder);

}  // namespace file_dialog
