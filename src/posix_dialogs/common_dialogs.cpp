// The common file dialogs on POSIX: the desktop's file chooser where a
// graphical session is there, else a dialog of the project's own drawn on
// the terminal, or asked line by line where it cannot be drawn, stand in for
// the platform's, given the record read into a plain request.
#include <cstdlib>

#include "line_dialog/curses_support.h"
#include "line_dialog/line_dialog.h"
#include "platform/windows_api.h"
#include "posix_dialogs/dialog_choice.h"
#include "posix_dialogs/dialog_record.h"
#include "terminal_dialog/terminal_dialog.h"

namespace {

bool IsKnownRecordSize(DWORD size) {
  return size == OPENFILENAME_SIZE_VERSION_400A || size == sizeof(OPENFILENAMEA);
}

file_dialog::FileDialogResult RunOnTheTerminal(const file_dialog::FileDialogRequest& request) {
  const line_dialog::TerminalDescription& terminal =
      line_dialog::TerminalDescriptionFor(std::getenv("TERM"));
  // Drawn blind, such a dialog could not be used: asked line by line instead.
  if (terminal.cannot_draw) return line_dialog::RunLineDialog(request, *terminal.cannot_draw);
  return terminal_dialog::RunTerminalDialog(request, terminal);
}

BOOL RunDialog(LPOPENFILENAMEA record, file_dialog::DialogKind kind) {
  if (record == nullptr || !IsKnownRecordSize(record->lStructSize)) return FALSE;
  const file_dialog::FileDialogRequest request = posix_dialogs::ReadDialogRecord(*record, kind);
  std::optional<file_dialog::FileDialogResult> result = posix_dialogs::TryDesktopDialog(request);
  if (!result) result = RunOnTheTerminal(request);
  return posix_dialogs::WriteDialogResult(*record, *result) ? TRUE : FALSE;
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA request) {
  return RunDialog(request, file_dialog::DialogKind::Open);
}
BOOL GetSaveFileNameA(LPOPENFILENAMEA request) {
  return RunDialog(request, file_dialog::DialogKind::Save);
}
