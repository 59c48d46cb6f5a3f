// The common file dialogs on POSIX: the desktop's file chooser where a
// graphical session is there, else a dialog of the project's own drawn on
// the terminal, or asked line by line where it cannot be drawn, stand in for
// the platform's, given the record read into a plain request.
#include <cstdlib>
#include <string>

#include "line_dialog/curses_support.h"
#include "line_dialog/line_dialog.h"
#include "platform/process_stack.h"
#include "platform/windows_api.h"
#include "posix_dialogs/dialog_choice.h"
#include "posix_dialogs/dialog_record.h"
#include "posix_dialogs/error_line.h"
#include "terminal_dialog/terminal_dialog.h"

namespace {

DWORD last_error = 0;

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
  last_error = 0;
  if (record == nullptr || !IsKnownRecordSize(record->lStructSize)) {
    last_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  const file_dialog::FileDialogRequest request = posix_dialogs::ReadDialogRecord(*record, kind);
  std::optional<file_dialog::FileDialogResult> result;
  // Curses or GTK would overflow such a stack.
  if (!platform::StackShortfall().empty()) {
    result.emplace().failure = "no dialog: " + platform::StackShortfall();
  }
  if (!result) result = posix_dialogs::TryDesktopDialog(request);
  if (!result) result = RunOnTheTerminal(request);
  if (!result->failure.empty()) {
    // The report says only that it failed; the person needs to know why.
    posix_dialogs::SayOnStandardError(result->failure);
    last_error = CDERR_INITIALIZATION;
    return FALSE;
  }
  if (posix_dialogs::WriteDialogResult(*record, *result)) return TRUE;
  if (result->path) last_error = FNERR_BUFFERTOOSMALL;
  return FALSE;
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA request) {
  return RunDialog(request, file_dialog::DialogKind::Open);
}
BOOL GetSaveFileNameA(LPOPENFILENAMEA request) {
  return RunDialog(request, file_dialog::DialogKind::Save);
}
DWORD CommDlgExtendedError() { return last_error; }
