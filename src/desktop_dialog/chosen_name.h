// What the desktop dialog does with the name GTK hands back: the rules of
// the terminal dialog, which GTK does not follow by itself (the default
// extension, Open's must-exist, Save's question about the final name, the
// limits).
#pragma once

#include <cstddef>
#include <string>

#include "file_dialog/rules/file_dialog_request.h"
#include "file_dialog/rules/submit_outcome.h"

namespace desktop_dialog {

using file_dialog::SubmitOutcome;

// path is full, as GTK gives it; filter_index is the type chosen now. A
// FilterChanged outcome's path is the folder; the pattern is path's last part.
SubmitOutcome DecideChosenName(const file_dialog::FileDialogRequest& request,
                               std::size_t filter_index, const std::string& path);

// After Yes to the question about replacing path: checks again on the disk.
SubmitOutcome DecideReplaceAgreed(const file_dialog::FileDialogRequest& request,
                                  const std::string& path);

}  // namespace desktop_dialog
