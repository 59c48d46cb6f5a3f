#include <string>

#include "desktop_dialog/desktop_dialog.h"
#include "posix_dialogs/desktop_choice.h"
#include "posix_dialogs/dialog_choice.h"
#include "posix_dialogs/error_line.h"
#include "posix_dialogs/typing_set_aside.h"

namespace posix_dialogs {

std::optional<file_dialog::FileDialogResult> TryDesktopDialog(
    const file_dialog::FileDialogRequest& request) {
  using desktop_dialog::DesktopOutcome;
  const DialogChoice choice = ChooseDialog(ReadChoiceEnvironment());
  if (!choice.bad_override.empty()) {
    SayOnStandardError("FILEDLG_DIALOG=" + choice.bad_override +
                       " is neither terminal nor desktop; ignored");
  }
  std::string why_not = choice.why_not;
  // A display that hangs is a fault worth a word even when nobody asked for the desktop.
  bool say_why = choice.desktop_asked;
  if (choice.try_desktop) {
    DesktopOutcome outcome;
    {
      const TypingSetAside set_aside;
      outcome = desktop_dialog::RunDesktopDialog(request);
    }
    if (outcome.kind == DesktopOutcome::Kind::Finished) {
      if (!outcome.message.empty()) SayOnStandardError(outcome.message);
      return outcome.result;
    }
    why_not = outcome.message;
    // A GTK not there is the desktop's business; a fault of the program's is worth a word.
    say_why = say_why || outcome.kind == DesktopOutcome::Kind::Stalled ||
              outcome.kind == DesktopOutcome::Kind::Failed;
  }
  if (say_why)
    SayOnStandardError("no desktop dialog: " + why_not + "; the terminal dialog instead");
  return std::nullopt;
}

}  // namespace posix_dialogs
