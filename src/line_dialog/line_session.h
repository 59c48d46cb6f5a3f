// One file dialog asked line by line, for a terminal that cannot place the
// cursor: the folder and type are printed, a line names the file, ? lists the
// names and = the types. The rules are the shared ones of FolderBrowser.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "file_dialog/browser/folder_browser.h"
#include "line_dialog/line_port.h"

namespace line_dialog {

class LineSession {
 public:
  // reason says why the dialog is asked line by line, for its first line.
  LineSession(LinePort& port, file_dialog::FolderBrowser& browser, std::string reason);

  // The full path once one is confirmed; none when cancelled, at the end of
  // input, or when the terminal fails.
  std::optional<std::string> Run();

 private:
  enum class Step { Continue, Confirmed, Cancelled };

  bool ShowStart();
  // Reads a line after the prompt; none when the dialog is to end.
  std::optional<LineInput> Ask(std::string_view prompt);
  Step Handle(const LineInput& line);
  Step Take(const file_dialog::SubmitOutcome& outcome);
  // What a name comes to, asked on a thread of the disk's: the answer is
  // waited for here, with what is typed read meanwhile, and after a while
  // a line says what is awaited. Ctrl-C or the end of input cancel.
  using Question = std::function<file_dialog::Asked<file_dialog::SubmitOutcome>(
      file_dialog::FolderBrowser::Answered)>;
  Step Decide(const Question& question);
  // Nothing while the answer has not come; else the step that ends the wait.
  std::optional<Step> WaitForAnswer(const std::string& about);
  Step AskToReplace(const file_dialog::SubmitOutcome& question);
  void ListNames();
  void ListOrChooseType(std::string_view choice);
  void ShowFolder();
  void ShowType();
  void Say(std::string_view line);

  LinePort& port_;
  file_dialog::FolderBrowser& browser_;
  std::string reason_;
  std::string confirmed_;
  std::string shown_folder_;
  // Where the next ? goes on in the list; 0 starts it again.
  std::size_t next_row_ = 0;
  bool listing_ = false;
  bool failed_ = false;
};

}  // namespace line_dialog
