// The common file dialogs on POSIX: the desktop's file chooser where a
// graphical session is there, else a dialog of the project's own drawn on
// the terminal, stand in for the platform's, given the record read into a
// plain request.
#include "platform/windows_api.h"
#include "posix_dialogs/dialog_choice.h"
#include "posix_dialogs/dialog_record.h"
#include "terminal_dialog/terminal_dialog.h"

namespace {

bool IsKnownRecordSize(DWORD size) {
  return size == OPENFILENAME_SIZE_VERSION_400A || size == sizeof(OPENFILENAMEA);
}

BOOL RunDialog(LPOPENFILENAMEA record, file_dialog::DialogKind kind) {
  if (record == nullptr || !IsKnownRecordSize(record->lStructSize)) return FALSE;
  const file_dialog::FileDialogRequest request = posix_dialogs::ReadDialogRecord(*record, kind);
  std::optional<file_dialog::FileDialogResult> result = posix_dialogs::TryDesktopDialog(request);
  if (!result) result = terminal_dialog::RunTerminalDialog(request);
  return posix_dialogs::WriteDialogResult(*record, *result) ? TRUE : FALSE;
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA request) {
  return RunDialog(request, file_dialog::DialogKind::Open);
}
BOOL GetSaveFileNameA(LPOPENFILENAMEA request) {
  return RunDialog(request, file_dialog::DialogKind::Save);
}
