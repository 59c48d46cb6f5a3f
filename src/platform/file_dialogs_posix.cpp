// The common file dialogs on POSIX: a dialog drawn on the controlling
// terminal stands in for the platform's.
#include "platform/windows_api.h"
#include "terminal_dialog/terminal_dialog.h"

namespace {

bool IsKnownRecordSize(DWORD size) {
  return size == OPENFILENAME_SIZE_VERSION_400A || size == sizeof(OPENFILENAMEA);
}

BOOL RunDialog(LPOPENFILENAMEA request, terminal_dialog::DialogKind kind) {
  if (request == nullptr || !IsKnownRecordSize(request->lStructSize)) return FALSE;
  return terminal_dialog::RunTerminalDialog(*request, kind);
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA request) {
  return RunDialog(request, terminal_dialog::DialogKind::Open);
}
BOOL GetSaveFileNameA(LPOPENFILENAMEA request) {
  return RunDialog(request, terminal_dialog::DialogKind::Save);
}
