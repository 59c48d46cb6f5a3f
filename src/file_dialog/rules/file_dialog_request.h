// What any file dialog is asked for and what it gives back, in plain values.
// Only the record adapter in src/platform/ knows the Windows request record;
// every dialog behind it works on these.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace file_dialog {

enum class DialogKind { Open, Save };

struct FileFilter {
  std::string label;     // "Basic Files (*.BAS)"
  std::string patterns;  // "*.BAS", or several joined by ';'
};

struct FileDialogRequest {
  DialogKind kind = DialogKind::Open;
  std::string start_folder;  // where the dialog starts; empty: decided by the rules
  std::string initial_name;  // the name handed in; may hold a folder part
  std::vector<FileFilter> filters;
  std::size_t filter_index = 0;   // 0-based; in range whenever filters are given
  std::string default_extension;  // without the dot; empty: none
  bool must_exist = false;
  bool ask_before_replacing = false;
  std::size_t path_limit = 0;  // bytes a returned path may take, its NUL not counted
};

struct FileDialogResult {
  std::optional<std::string> path;  // the full path confirmed; none otherwise
  std::size_t filter_index = 0;     // the type chosen last, on either outcome
  // Why the dialog could not be shown or went wrong ("cannot open the terminal
  // /dev/tty: Too many open files"); empty after a confirm or a cancel.
  std::string failure;
};

}  // namespace file_dialog
