// One dialog on a terminal that is already in curses mode: reads keys and
// signals' notes, changes the model and the field, and draws.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "terminal_dialog/key_bindings.h"
#include "terminal_dialog/model/dialog_model.h"
#include "terminal_dialog/terminal/terminal_guard.h"
#include "terminal_dialog/view/dialog_view.h"
#include "terminal_dialog/view/entry_style.h"

namespace terminal_dialog {

class DialogSession {
 public:
  DialogSession(TerminalGuard& guard, DialogModel& model);

  // True once a path is confirmed; then confirmed_path() holds it.
  bool Run();
  const std::string& confirmed_path() const { return confirmed_path_; }

 private:
  enum class Step { Continue, Confirmed, Cancelled };

  void Relayout();
  void Draw();
  // What an input does; nothing when there is nothing new to draw.
  std::optional<Step> Act(const TerminalInput& input);
  Step Handle(const Key& key);
  // Each gives what happened, or nothing when the action is not theirs.
  std::optional<Step> HandleAnywhere(Action action);
  std::optional<Step> HandleQuestion(Action action);
  std::optional<Step> HandleList(const KeyAction& action);
  std::optional<Step> HandleField(const KeyAction& action);
  std::optional<Step> HandleTypes(Action action);
  std::optional<Step> HandleButtons(Action action);
  std::optional<Step> HandleFilter(const KeyAction& action);
  Step HandleChoice(Action action);
  Step HandleInput(const KeyAction& action);
  // The editing keys of the field, the filter line and a new folder's name;
  // false when the action is not one of them.
  bool EditLine(LineEdit& line, const KeyAction& action);
  // Moves the list's selection by the list's own keys; false if not one.
  bool MoveInList(Action action);
  void Sort(file_dialog::SortKey key);
  Step HandleMouse(const MouseEvent& event);
  Step Click(const Hit& hit);
  Step PressButton(Pressed button);
  // The selected entry's full details, looked up when the selection moved.
  void UpdateDetailsLine();
  Step PressOk();
  Step Take(const file_dialog::SubmitOutcome& outcome, bool typed);
  Step Answer(bool yes);
  void ShowMessage(std::string text);
  void ScrollMessage(Action action);
  void SelectField();
  void MoveFocus(int step);
  void SetFocus(Focus focus);
  void SelectRow(std::size_t row);
  void ChangeType(std::ptrdiff_t step);
  void FolderChanged();
  // Takes in more of the folder being read; true when it is time to draw.
  bool TakeRead(Clock::time_point now);
  // Moves on to the nearest parent when the folder shown has gone; true if so.
  bool WatchFolder(Clock::time_point now);
  void Reread();

  TerminalGuard& guard_;
  DialogModel& model_;
  EntryStyle style_;
  // What the details line was made for: the folder and the row's entry.
  std::string details_folder_;
  file_dialog::FolderBrowser::RowKey details_key_{-1, 0};
  bool details_while_reading_ = false;
  std::string confirmed_path_;
  Layout layout_;
  bool read_undrawn_ = false;
  Clock::time_point last_read_draw_{};
};

}  // namespace terminal_dialog
