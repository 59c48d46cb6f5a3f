#include "file_dialog/browser/folder_error.h"

#include <cerrno>
#include <cstring>

#include "text/name_display.h"

namespace file_dialog {

std::string FolderError(const std::string& folder, int error) {
  std::string shown = text::DisplayName(folder).text;
  if (error == ENOENT || error == ENOTDIR) return shown + ": path not found.";
  if (error == ENOMEM) return shown + ": too many names to list in the memory there is.";
  // The reads run on threads of their own: none to be had is the reason.
  if (error == EAGAIN) {
    return std::string("No thread can be started to read ") + shown + ": " + std::strerror(error) +
           ".";
  }
  return shown + ": cannot open the folder: " + std::strerror(error) + ".";
}

}  // namespace file_dialog
