// The message for a folder that could not be opened or read.
#pragma once

#include <string>

namespace file_dialog {

// folder is the path, shown safely in the message; error is an errno.
std::string FolderError(const std::string& folder, int error);

}  // namespace file_dialog
