// One line for the person on standard error, from the dialogs' side.
#pragma once

#include <string>

namespace posix_dialogs {

// "filedlg: " + text + ".": written whole even where standard error is a
// terminal in raw mode (hence CR LF), and never through stdio's buffer.
void SayOnStandardError(const std::string& text);

}  // namespace posix_dialogs
