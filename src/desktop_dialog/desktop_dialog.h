// The desktop's file dialog (GTK 3), shown by a child process so that GTK
// never lives in the program's own: a GTK whose X server goes away ends its
// process, and after a dialog it leaves threads and a connection behind.
#pragma once

#include <string>

#include "file_dialog/rules/file_dialog_request.h"

namespace desktop_dialog {

struct DesktopOutcome {
  enum class Kind {
    Unavailable,  // GTK could not load or start: message says why
    // No process for it (no pipe, no fork), or it ended before GTK started:
    // message says why; a fault, unlike a GTK that is not there.
    Failed,
    Finished,  // result holds the outcome; message is set when the child failed
    Stalled,   // the window did not show in time (a display that never answers): message says so
  };
  Kind kind = Kind::Unavailable;
  file_dialog::FileDialogResult result;
  std::string message;
};

DesktopOutcome RunDesktopDialog(const file_dialog::FileDialogRequest& request);

}  // namespace desktop_dialog
