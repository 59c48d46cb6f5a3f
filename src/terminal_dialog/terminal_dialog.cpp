#include "terminal_dialog/terminal_dialog.h"

#include "terminal_dialog/dialog_session.h"
#include "terminal_dialog/terminal/terminal_guard.h"

namespace terminal_dialog {

BOOL RunTerminalDialog(OPENFILENAMEA& request, DialogKind kind) {
  // Without a terminal the record is left as it was.
  std::unique_ptr<TerminalGuard> guard = TerminalGuard::Open();
  if (guard == nullptr) return FALSE;
  DialogModel model(ReadDialogOptions(request, kind));
  DialogSession session(*guard, model, request);
  const bool confirmed = session.Run();
  // The guard gives the terminal back before the program prints again.
  guard.reset();
  if (!confirmed) return FALSE;
  FollowConfirmedFolder(request);
  return TRUE;
}

}  // namespace terminal_dialog
