// The terminal file dialog: takes the controlling terminal and runs the
// dialog for the request.
#pragma once

#include "file_dialog/rules/file_dialog_request.h"
#include "line_dialog/curses_support.h"

namespace terminal_dialog {

// The path once the user confirms; none after Cancel, or when there is no
// terminal to show the dialog on, and then failure says why unless the
// process has no controlling terminal at all. The type chosen last comes
// back either way.
// terminal: TERM's description, one that can be drawn on.
file_dialog::FileDialogResult RunTerminalDialog(const file_dialog::FileDialogRequest& request,
                                                const line_dialog::TerminalDescription& terminal);

}  // namespace terminal_dialog
