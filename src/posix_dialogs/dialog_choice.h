// Which file dialog the Linux program shows; see posix_dialogs/desktop_choice.h.
#pragma once

#include <optional>

#include "file_dialog/rules/file_dialog_request.h"

namespace posix_dialogs {

// The desktop dialog's result when the environment calls for it and it
// could run; none when the terminal dialog is to be shown. Tells standard
// error what a person needs to know: a desktop dialog asked for that
// cannot run, or one whose process failed.
std::optional<file_dialog::FileDialogResult> TryDesktopDialog(
    const file_dialog::FileDialogRequest& request);

}  // namespace posix_dialogs
