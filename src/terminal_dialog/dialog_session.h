// One dialog on a terminal that is already in curses mode: reads keys and
// signals' notes, hands each key to the handler the key table (key_bindings.h)
// binds it to where the keys are, changes the model, and draws.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "terminal_dialog/model/dialog_model.h"
#include "terminal_dialog/terminal/terminal_guard.h"
#include "terminal_dialog/view/dialog_view.h"
#include "terminal_dialog/view/entry_style.h"

namespace terminal_dialog {

class DialogSession {
 public:
  // What a key, a click or a signal did: the dialog goes on, or it ends.
  enum class Step { Continue, Confirmed, Cancelled };

  DialogSession(TerminalGuard& guard, DialogModel& model);
  // What is still awaited is abandoned: no answer comes to a session gone.
  ~DialogSession();
  DialogSession(const DialogSession&) = delete;
  DialogSession& operator=(const DialogSession&) = delete;

  // True once a path is confirmed; then confirmed_path() holds it.
  bool Run();
  const std::string& confirmed_path() const { return confirmed_path_; }

  // What the keys do, as the key table names them; each is handed the
  // character typed, which only the typing ones look at.

  // A question: its Yes and No buttons, the one with the focus, the other.
  Step AnswerYes(char32_t);
  Step AnswerNo(char32_t);
  Step AnswerChosen(char32_t);
  Step OtherAnswer(char32_t);
  // A message: closing it, and scrolling a long one.
  Step CloseMessage(char32_t);
  Step ScrollUp(char32_t);
  Step ScrollDown(char32_t);
  Step ScrollPageUp(char32_t);
  Step ScrollPageDown(char32_t);
  Step ScrollHome(char32_t);
  Step ScrollEnd(char32_t);
  // A drop-down list, and the line for a new folder's name.
  Step ChoiceUp(char32_t);
  Step ChoiceDown(char32_t);
  Step ChoiceFirst(char32_t);
  Step ChoiceLast(char32_t);
  Step ChoiceByLetter(char32_t typed);  // the types': the next starting with it
  Step Choose(char32_t);
  Step CloseChoice(char32_t);  // or the new folder's line: nothing chosen, nothing made
  Step MakeFolder(char32_t);
  // The filter line: the list narrowed as it is, with the focus; all the rows again.
  Step KeepFilter(char32_t);
  Step EndFilter(char32_t);
  // The list (and from the filter line, the list's moves).
  Step RowUp(char32_t);
  Step RowDown(char32_t);
  Step PageUp(char32_t);
  Step PageDown(char32_t);
  Step FirstRow(char32_t);
  Step LastRow(char32_t);
  Step Activate(char32_t);    // Enter: open the folder or take the file
  Step GoUp(char32_t);        // up one folder, the folder come from selected
  Step OpenFolder(char32_t);  // Right: open the folder selected
  Step JumpToName(char32_t typed);
  // The file-name field: to the list, the name typed, completing it (and,
  // when nothing is left to complete, the next control).
  Step ToList(char32_t);
  Step TakeName(char32_t);
  Step Complete(char32_t);
  // Typing in a line: the field, the filter line, a new folder's name.
  Step CursorLeft(char32_t);
  Step WordLeft(char32_t);
  Step WordRight(char32_t);
  Step CursorRight(char32_t);
  Step CursorHome(char32_t);
  Step CursorEnd(char32_t);
  Step DeleteBack(char32_t);
  Step DeleteForward(char32_t);
  Step ClearLine(char32_t);
  Step KillToEnd(char32_t);
  Step DeleteWord(char32_t);
  Step TypeText(char32_t typed);
  // The type list: its drop-down, and the types in turn.
  Step OpenTypes(char32_t);
  Step PreviousType(char32_t);
  Step NextType(char32_t);
  Step FirstType(char32_t);
  Step LastType(char32_t);
  Step TypeByLetter(char32_t typed);  // the next type starting with it, round
  // The Open or Save button and Cancel.
  Step PressButton(char32_t);
  Step OtherButton(char32_t);
  // Anywhere in the dialog.
  Step NextFocus(char32_t);
  Step PreviousFocus(char32_t);
  Step Cancel(char32_t);
  Step Escape(char32_t);  // stops what goes on (a sort's look-ups), else cancels
  Step PressOk(char32_t);
  Step FocusList(char32_t);
  Step FocusField(char32_t);
  Step FocusTypes(char32_t);
  Step StartFilter(char32_t);
  Step SortByName(char32_t);  // each of these again turns the order round
  Step SortBySize(char32_t);
  Step SortByDate(char32_t);
  Step SortByType(char32_t);
  Step Back(char32_t);  // the folders shown before, and after
  Step Forward(char32_t);
  Step UpFolder(char32_t);
  Step LookIn(char32_t);     // the drop-down of places
  Step NewFolder(char32_t);  // Save As
  Step ToggleDetails(char32_t);
  Step Help(char32_t);  // in a box, its keys, over it
  Step ToggleHidden(char32_t);
  Step ToggleMouse(char32_t);
  Step Redraw(char32_t);  // and read the folder again
  Step Suspend(char32_t);
  Step Resize(char32_t);

 private:
  void Relayout();
  void Draw();
  // What an input does; nothing when there is nothing new to draw.
  std::optional<Step> Act(const TerminalInput& input);
  // A key, to its handler where the keys are.
  Step Handle(const Key& key);
  // Moves the list's selection by delta rows, or to a row.
  Step MoveInList(std::ptrdiff_t delta);
  Step SelectInList(std::size_t row);
  std::ptrdiff_t ListPage() const;
  // Where a long message can be scrolled: its first line shown (held to the
  // last it can be), the last, and a page.
  struct MessageScroll {
    std::size_t first = 0, last = 0, page = 1;
  };
  MessageScroll MessageScrolling() const;
  Step ScrollMessageTo(std::size_t first_line);
  void Sort(file_dialog::SortKey key);
  // While a sort's keys are looked up: the count on the message line.
  void ShowSorting();
  Step HandleMouse(const MouseEvent& event);
  Step HandlePaste(const std::string& text);
  Step Click(const Hit& hit);
  Step ClickButton(Pressed button);
  // The selected entry's full details, looked up when the selection moved.
  void UpdateDetailsLine();
  // Open or Save: what the field names.
  Step SubmitField();
  Step Take(const file_dialog::SubmitOutcome& outcome, bool typed);
  Step Reply(bool yes);  // to the question
  void SelectRow(std::size_t row);
  void ChangeType(std::ptrdiff_t step);
  void FolderChanged();
  // Takes in more of the folder being read; true when it is time to draw.
  bool TakeRead(Clock::time_point now);
  // Looks, on a thread of the disk's, whether the folder shown is still
  // there, and moves on to the nearest parent when it has gone.
  void WatchFolder(Clock::time_point now);
  void Reread();

  TerminalGuard& guard_;
  DialogModel& model_;
  EntryStyle style_;
  // What the details line was made for: the folder and the row's entry.
  std::string details_folder_;
  file_dialog::FolderBrowser::RowKey details_key_{-1, 0};
  file_dialog::LookUps::Ticket details_asked_;
  std::string confirmed_path_;
  Layout layout_;
  // What an answer from the disk's calls made of the dialog, when it ends it.
  std::optional<Step> answered_step_;
  bool read_undrawn_ = false;
  // Answers from the disk taken in since the last draw, to be drawn soon.
  bool answers_undrawn_ = false;
  Clock::time_point last_draw_{};
  Clock::time_point last_read_draw_{};
  // The folder watch's look, while it is out: one at a time.
  file_dialog::LookUps::Ticket watch_;
};

}  // namespace terminal_dialog
