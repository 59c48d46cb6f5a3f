// Where a dialog opens and the name its field shows, from what it is handed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace file_dialog {

struct StartPlace {
  // To try in this order; each full, "/" last.
  std::vector<std::string> folders;
  std::string name;  // the handed-in name's last part
};

// A name with a folder part starts in that folder; then the start folder,
// the current directory and "/". Relative ones are taken from cwd.
StartPlace FindStartPlace(std::string_view initial_name, std::string_view start_folder,
                          const std::string& cwd);

}  // namespace file_dialog
