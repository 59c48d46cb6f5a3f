#include "terminal_dialog/terminal_dialog.h"

#include "terminal_dialog/dialog_session.h"
#include "terminal_dialog/model/dialog_model.h"
#include "terminal_dialog/terminal/terminal_guard.h"
#include "terminal_dialog/view/dialog_view.h"

namespace terminal_dialog {
namespace {

// What a person switched in one dialog holds for the next ones of the run.
struct Remembered {
  bool show_hidden = false;
  bool mouse_on = true;
  RunSettings dialog;  // the order, the details, the folders chosen in
};

Remembered& Settings() {
  static Remembered settings;
  return settings;
}

}  // namespace

file_dialog::FileDialogResult RunTerminalDialog(const file_dialog::FileDialogRequest& request,
                                                const line_dialog::TerminalDescription& terminal) {
  file_dialog::FileDialogResult result;
  result.filter_index = request.filter_index;
  std::unique_ptr<TerminalGuard> guard = TerminalGuard::Open(kMinRows, terminal, result.failure);
  if (guard == nullptr) {
    if (!result.failure.empty())
      result.failure = "the terminal dialog cannot start: " + result.failure;
    return result;
  }
  Remembered& settings = Settings();
  if (!settings.mouse_on) guard->SetMouse(false);
  // The folder is read behind the dialog, which is drawn and answers at once.
  file_dialog::FolderReading reading;
  reading.in_background = true;
  DialogModel model(request, reading);
  model.SetShowHidden(settings.show_hidden);
  model.Use(settings.dialog);
  DialogSession session(*guard, model);
  const bool confirmed = session.Run();
  settings = {model.browser().show_hidden(), guard->mouse(), model.settings()};
  // The guard gives the terminal back before the program prints again.
  guard.reset();
  result.filter_index = model.browser().filter_index();
  if (confirmed) result.path = session.confirmed_path();
  return result;
}

}  // namespace terminal_dialog
