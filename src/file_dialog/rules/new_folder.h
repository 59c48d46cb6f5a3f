// Making a folder from a dialog (Save As has a New folder button): the name
// is checked like any other, and every refusal says why.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace file_dialog {

struct NewFolder {
  std::string path;     // made: its full path, ending with "/"
  std::string message;  // not made: why, safe to show
  bool made() const { return message.empty(); }
};

// folder ends with "/"; blanks at the typed name's ends are dropped. path_limit is
// the longest path the dialog may return, in bytes (0: none).
std::optional<std::string> NewFolderRefusal(const std::string& folder, std::string_view typed,
                                            std::size_t path_limit);

NewFolder MakeNewFolder(const std::string& folder, std::string_view typed, std::size_t path_limit);

}  // namespace file_dialog
