#include "line_dialog/line_dialog.h"

#include <clocale>
#include <cstdio>
#include <memory>

#include "file_dialog/browser/folder_browser.h"
#include "line_dialog/line_session.h"
#include "line_dialog/line_terminal.h"

namespace line_dialog {
namespace {

// Nowhere else to say it: the terminal is what failed.
void SayOnStandardError(const std::string& text) {
  std::fputs(("filedlg: " + text + ".\r\n").c_str(), stderr);
}

}  // namespace

file_dialog::FileDialogResult RunLineDialog(const file_dialog::FileDialogRequest& request,
                                            const std::string& reason) {
  file_dialog::FileDialogResult result;
  result.filter_index = request.filter_index;
  // Names are shown as the locale's characters, as the drawn dialog does.
  std::setlocale(LC_CTYPE, "");
  std::string why;
  std::unique_ptr<LineTerminal> terminal = LineTerminal::Open(why);
  if (terminal == nullptr) {
    if (!why.empty()) result.failure = "the line dialog " + why;
    return result;
  }
  file_dialog::FolderBrowser browser(request);
  LineSession session(*terminal, browser, reason);
  result.path = session.Run();
  result.filter_index = browser.filter_index();
  if (terminal->write_error().empty()) return result;
  const std::string failed =
      "the line dialog cannot write to the terminal: " + terminal->write_error();
  // A path confirmed is still the person's answer; without one, the terminal is to blame.
  if (result.path) {
    SayOnStandardError(failed);
  } else {
    result.failure = failed;
  }
  return result;
}

}  // namespace line_dialog
