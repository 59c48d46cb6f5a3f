// The terminal file dialog: takes the controlling terminal, runs the dialog
// for the request and writes the confirmed path into it.
#pragma once

#include "file_dialog/dialog_model.h"
#include "platform/windows_api.h"

namespace terminal_dialog {

// TRUE with the path in the record once the user confirms; FALSE after
// Cancel, or when there is no terminal to show the dialog on.
BOOL RunTerminalDialog(OPENFILENAMEA& request, DialogKind kind);

}  // namespace terminal_dialog
