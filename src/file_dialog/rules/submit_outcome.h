// What a dialog's rules decided about a typed name or a chosen row.
#pragma once

#include <string>

namespace file_dialog {

// What happened to a typed name, or to Enter on the list. Messages are one
// line, with names already made safe to show (see name_display.h).
struct SubmitOutcome {
  enum class Kind {
    Stay,           // nothing to do (empty field, nothing selected)
    FolderOpened,   // the dialog now shows another folder
    FilterChanged,  // a wildcard name became the filter
    Refused,        // message says why; the dialog stays
    AskOverwrite,   // Save: message is the question; path is the final name
    Confirmed,      // path is the full path to return
  };
  Kind kind = Kind::Stay;
  std::string path;
  std::string message;
};

}  // namespace file_dialog
