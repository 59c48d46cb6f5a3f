// The file dialog for a terminal that curses cannot draw on: asked line by
// line on the controlling terminal.
#pragma once

#include <string>

#include "file_dialog/rules/file_dialog_request.h"

namespace line_dialog {

// reason says why the dialog is not drawn ("TERM is not set"). The path once
// the user confirms; none after a cancel, at the end of input, or without a
// terminal (failure says why, unless the process has no controlling terminal
// at all). The type chosen last comes back either way.
file_dialog::FileDialogResult RunLineDialog(const file_dialog::FileDialogRequest& request,
                                            const std::string& reason);

}  // namespace line_dialog
