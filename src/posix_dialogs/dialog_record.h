// The request record at the door: the one place that reads the platform's
// OPENFILENAMEA into a plain request, and writes a dialog's outcome back.
#pragma once

#include "file_dialog/rules/file_dialog_request.h"
#include "platform/windows_api.h"

namespace posix_dialogs {

// The record's nFilterIndex is brought into range and written back here, as
// the platform does when its dialog opens.
file_dialog::FileDialogRequest ReadDialogRecord(OPENFILENAMEA& record,
                                                file_dialog::DialogKind kind);

// nFilterIndex on either outcome; with a path, lpstrFile, nFileOffset and
// nFileExtension, and the current directory follows the path's folder unless
// the record has OFN_NOCHANGEDIR, as the platform's dialogs do. False when
// there is no path or it does not fit nMaxFile with its NUL: then lpstrFile
// is left as it was.
bool WriteDialogResult(OPENFILENAMEA& record, const file_dialog::FileDialogResult& result);

}  // namespace posix_dialogs
