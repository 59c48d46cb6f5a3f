// GTK's file chooser for one request, run in the dialog's child process.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "desktop_dialog/gtk_library.h"
#include "file_dialog/rules/file_dialog_request.h"

namespace desktop_dialog {

struct ChooserSetup {
  std::string start_folder;  // full, readable
  std::string start_name;    // may be empty
  unsigned long owner = 0;   // the X window the dialog belongs to; 0: none
};

// The confirmed full path, or none after Cancel, Escape or closing the
// window. shown hears once that the window shows and the display has
// answered since; type_chosen hears of each type the user picks, as it is picked.
struct ChooserEvents {
  std::function<void()> shown;
  std::function<void(std::size_t)> type_chosen;
};

std::optional<std::string> RunGtkChooser(const GtkLibrary& gtk,
                                         const file_dialog::FileDialogRequest& request,
                                         const ChooserSetup& setup, const ChooserEvents& events);

}  // namespace desktop_dialog
