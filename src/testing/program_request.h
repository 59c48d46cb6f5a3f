// The plain request that the program's record reads into, for the dialog's
// own tests and benchmarks: the three types, BAS, and each kind's rules.
#pragma once

#include <string_view>

#include "file_dialog/rules/file_dialog_request.h"

namespace testing_support {

inline file_dialog::FileDialogRequest ProgramRequest(file_dialog::DialogKind kind,
                                                     std::string_view start_folder = "",
                                                     std::string_view initial_name = "") {
  file_dialog::FileDialogRequest request;
  request.kind = kind;
  request.start_folder = start_folder;
  request.initial_name = initial_name;
  request.filters = {{"Basic Files (*.BAS)", "*.BAS"},
                     {"Text Files (*.TXT)", "*.TXT"},
                     {"All Files (*.*)", "*.*"}};
  request.default_extension = "BAS";
  request.must_exist = kind == file_dialog::DialogKind::Open;
  request.ask_before_replacing = kind == file_dialog::DialogKind::Save;
  request.path_limit = 260;
  return request;
}

}  // namespace testing_support
