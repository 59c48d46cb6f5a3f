// The terminal dialog's state over the shared rules: which row is selected
// and which is shown first, the focus, the file-name field, the message and
// the box drawn over the dialog, type-ahead in the list and mouse clicks.
// No terminal code; the time comes in from the caller.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_dialog/browser/folder_browser.h"
#include "file_dialog/browser/folder_history.h"
#include "file_dialog/browser/user_places_look_up.h"
#include "file_dialog/order/sort_order.h"
#include "file_dialog/rules/file_dialog_request.h"
#include "file_dialog/rules/new_folder.h"
#include "terminal_dialog/model/line_edit.h"

namespace terminal_dialog {

using Clock = std::chrono::steady_clock;

enum class Focus { List, Field, Types, Ok, Cancel };

// Where a key is pressed: the control with the focus, the filter line while
// it is typed in, or the box drawn over the dialog (a question, a message, a
// drop-down list to choose from, a line to type a new folder's name in).
enum class Place : std::uint8_t {
  List,
  Field,
  Types,
  Buttons,
  Question,
  Message,
  Filter,
  Choice,
  Input,
};

// A drop-down list over the dialog: the types, or the places to look in.
struct Choice {
  enum class For { Types, Folders };
  For what = For::Types;
  std::vector<std::string> lines;    // safe to show
  std::vector<std::string> folders;  // Folders: each line's folder
  std::size_t selected = 0;
  std::size_t marked = 0;  // the one in force when it opened
};

// What is drawn over the dialog: a question or a message with its buttons,
// a drop-down list, or the line for a new folder's name (text says what to
// type, or why the last name was refused).
struct Overlay {
  enum class Kind { None, Message, Question, Choice, Input };
  Kind kind = Kind::None;
  std::string text;          // already safe to show
  bool yes_focused = false;  // Question: which button Enter takes
  Choice choice;
  std::size_t first_line = 0;  // Message: where a long one is scrolled to
  bool keys_help = false;      // Message: F1's list of keys

  static Overlay Of(Kind kind, std::string text, bool yes_focused = false) {
    Overlay overlay;
    overlay.kind = kind;
    overlay.text = std::move(text);
    overlay.yes_focused = yes_focused;
    return overlay;
  }
};

// The first of names after the one at from, round to from itself, that
// starts with typed, ignoring ASCII case: a combo box's letters. None when
// no name does.
std::optional<std::size_t> NextStartingWith(const std::vector<std::string>& names,
                                            std::string_view typed, std::size_t from);

// A button held down with the mouse: it acts if the release is on it too.
enum class Pressed { None, Ok, Cancel, NewFolder, Yes, No };

// What a person set that holds for the rest of the run.
struct RunSettings {
  file_dialog::SortOrder sort;
  bool details_on = true;
  file_dialog::EarlierFolders earlier;
};

class DialogModel {
 public:
  explicit DialogModel(file_dialog::FileDialogRequest request,
                       file_dialog::FolderReading reading = {});

  // Takes the order, the details setting and the earlier folders.
  void Use(const RunSettings& settings);
  RunSettings settings() const;

  const file_dialog::FolderBrowser& browser() const { return browser_; }
  // Where keys go: the box over the dialog, else the control with the focus.
  Place key_place() const;

  // The selection stays on a row whatever the rows do: back to the first
  // when another folder or filter is shown, else held inside the rows.
  std::size_t selected() const { return selected_; }
  void Select(std::size_t row);
  void MoveSelection(std::ptrdiff_t delta);  // clamps
  // The wheel: the lines shown move by lines, of which shown fit, and the
  // selection stays where it is, on screen or not.
  void Scroll(std::ptrdiff_t lines, std::size_t shown);
  // False once the wheel moved the view, until the selection moves again.
  bool view_follows_selection() const { return follows_; }
  // The next row after the selection whose name starts with prefix, ignoring
  // case; wraps around. False if none.
  bool JumpToPrefix(std::string_view prefix);
  // A character typed in the list: those typed without a pause make one
  // prefix to jump to.
  void TypeAhead(std::string_view typed, Clock::time_point now);
  // A click, on a row or elsewhere (none); true when it is the second click
  // on the same row in a short while.
  bool Click(std::optional<std::size_t> row, Clock::time_point now);
  // True at most once a second: time to look whether the folder is still there.
  bool FolderWatchDue(Clock::time_point now);

  // Takes in more of a folder being read, as the order settles: a selection
  // the user placed keeps its name and its line on screen, one not placed
  // stays on the first row. True when the rows changed.
  bool TakeRead();
  // Memory ran out: the folder's rows are given up, and the message says why.
  void OutOfMemory();

  // What looks at the disk (a name entered, a file taken, Yes to the
  // question, a new folder, Tab into another folder, F5) is asked on a
  // thread of the disk's, and the dialog awaits the answer while the keys go
  // on. One at a time: another question abandons the one awaited. An
  // outcome that comes then goes to the handler, with whether the field
  // still holds the name that was typed; these calls give Stay meanwhile.
  using Answered = std::function<void(const file_dialog::SubmitOutcome&, bool typed)>;
  void OnAnswer(Answered answered) { answered_ = std::move(answered); }
  bool awaiting() const { return awaited_.pending(); }
  Clock::duration awaited_for() const { return awaited_.waited(); }
  // The message line tells of an answer slow to come: true when it changed.
  bool ShowAwaited();
  // Nobody wants the answer any more; what the message line said of it goes.
  void AbandonAwaited();

  // Enter on the selected row: opens a folder, or decides on a file.
  file_dialog::SubmitOutcome ActivateSelected();
  // Enter on a typed name; an empty one does nothing.
  file_dialog::SubmitOutcome Submit(std::string_view typed);
  // Open or Save pressed, or Enter in the field: what the field names. With
  // the field empty only the list, when it has the focus, gives a row.
  file_dialog::SubmitOutcome PressOk();
  // Tab in the field: completes its text or, when nothing is left to
  // complete, names on the message line the names that fit, once for a
  // text. False when it does neither, and the focus moves on.
  bool CompleteField();
  // Up one folder, the folder come from selected.
  bool GoUp();
  // Reads the folder again; one that has gone is left for its nearest
  // parent, and the message line says why.
  void Refresh();
  void SetFilterIndex(std::size_t index);
  void SetShowHidden(bool show);
  void SetScreenRows(std::size_t rows) { browser_.SetScreenRows(rows); }

  // By that key, or the other way round when it is the key in force; the
  // selected entry stays selected. False when progress stopped it.
  bool SortBy(file_dialog::SortKey key, const file_dialog::ProgressReport& progress = {});
  // The same without waiting for the look-ups: then(sorted) when it ends.
  // The key again while it goes on turns the order round.
  void SortLater(file_dialog::SortKey key, std::function<void(bool sorted)> then);
  void StopSorting() { browser_.StopSorting(); }
  // The rows' look-ups the last screen did not ask for are given up.
  void DropUnwantedLookUps() { browser_.DropUnwanted(); }

  // The filter line: typing in it narrows the list (filtering), Enter keeps
  // the list narrowed and goes to it, Esc shows all again.
  void StartFilter();
  void KeepFilter();
  void EndFilter();

  // Back and forward through the folders shown in this dialog.
  bool Back();
  bool Forward();
  // Alt-Up: up one folder, from anywhere.
  bool UpFolder();

  // The drop-downs: the types, and the places to look in (the shown
  // folder's parents, home, the user's folders and bookmarks as they are
  // found, where the dialog started, earlier choices).
  void OpenTypes();
  void OpenPlaces();
  // Takes the line chosen: a type, or a folder to show.
  file_dialog::SubmitOutcome Choose();

  // Save As: the line for a new folder's name, and making it, which shows it
  // (awaited); a refusal is said in the line's box.
  void StartNewFolder();
  file_dialog::SubmitOutcome MakeFolder();

  // What is shown, for the view: the field, the focus, the first row shown,
  // the message line (safe to show), the box over the dialog, whether the
  // mouse is on, the size and date columns and the selected entry's full
  // details (safe), the filter line and whether it takes the keys, a new
  // folder's name, and a button held down with the mouse.
  const LineEdit& field() const { return field_; }
  Focus focus() const { return focus_; }
  std::size_t top() const { return top_; }
  const std::string& message() const { return message_; }
  const Overlay& overlay() const { return overlay_; }
  bool mouse_on() const { return mouse_on_; }
  bool details_on() const { return details_on_; }
  const std::string& details_line() const { return details_line_; }
  const LineEdit& filter() const { return filter_; }
  bool filtering() const { return filtering_; }
  const LineEdit& input() const { return input_; }
  Pressed pressed() const { return pressed_; }

  // The focus to a control; coming back to the field selects its text, so
  // that typing replaces it. MoveFocus: the next control (step 1) or the
  // previous one (-1), round the dialog.
  void SetFocus(Focus focus);
  void MoveFocus(int step);
  // The rows shown from top on; the selection stays where it is.
  void ScrollTo(std::size_t top);

  // The message line: a text safe to show, or nothing.
  void ShowMessage(std::string text);
  void ClearMessage();

  // The box over the dialog: a message (safe to show), scrolled to a line
  // when long; the question whether to replace path; closing whichever is
  // there. Each replaces any box there was, but for F1's list of keys,
  // which goes over the box, and closed, gives it back as it was.
  void OpenMessageBox(std::string text);
  void OpenKeysHelp(std::string text);
  void ScrollMessageTo(std::size_t first_line);
  void AskToReplace(std::string path, std::string question);
  void FocusOtherAnswer();  // the question's other button
  void CloseOverlay();
  // Yes to the question: the path it asked about, replaced.
  file_dialog::SubmitOutcome ConfirmOverwrite();
  // The line chosen in the drop-down, held to its lines.
  void SelectChoiceLine(std::size_t line);

  // The field's text: put there all selected, so that typing replaces it;
  // cleared; selected again (after a message); the cursor put at a byte
  // offset (a click).
  void PutInField(std::string_view text);
  void ClearField();
  void SelectFieldText();
  void PlaceFieldCursor(std::size_t offset);
  // The line that takes the keys: a new folder's name while it is asked
  // for, else the filter line while it is typed in, else the field. An
  // edit of the filter line narrows the list. Typing past the line's limit
  // types nothing and says so on the message line.
  void TypeInLine(std::string_view bytes);
  // A paste into that line: its first line typed, and the message line
  // says so when more came; a line end in it is never Enter.
  void PasteInLine(std::string_view text);
  void EditLine(void (LineEdit::*edit)());

  // Whether the mouse is on, for the key row; the size and date columns and
  // the details line shown or not; the details line's text (safe).
  void SetMouseOn(bool on);
  void ShowDetails(bool on);
  void SetDetailsLine(std::string text);

  // A button held down with the mouse, and let go of (which gives it).
  void HoldButton(Pressed button);
  Pressed LetGoOfButton();

 private:
  // A box over the dialog in place of any there was.
  void ShowBox(Overlay overlay);
  // The new folder's line, on top or under the keys' list; null when not asked.
  Overlay* NewFolderBox();
  // The line TypeInLine and EditLine change.
  LineEdit& TypedLine();
  void FilterChanged();  // after an edit of filter_
  // After the rows changed: another folder or filter starts at the top.
  file_dialog::SubmitOutcome Placed(file_dialog::SubmitOutcome outcome);
  Choice PlacesChoice() const;
  // More of the user's places found: an open Look in list takes them in.
  void PlacesFound();
  // After anything that may have shown another folder.
  void Visited();
  bool ShowFolder(const std::string& folder);
  // The selected entry, to select again once the rows are in another order.
  void Reselect(const file_dialog::FolderBrowser::RowKey& key);
  void KeepInside();
  // The user put the selection where it is.
  void MarkPlaced();
  // Back to the first row, as for another folder or filter.
  void Unplaced();
  // The question awaited, about a path; the outcome the browser applied.
  file_dialog::SubmitOutcome Await(file_dialog::Asked<file_dialog::SubmitOutcome> asked);
  void Awaits(file_dialog::LookUps::Ticket ticket, std::string_view about);
  file_dialog::FolderBrowser::Answered AnswerTo(std::string submitted);
  void EndAwaited();
  bool TakeCompletion(const file_dialog::Completion& completion);
  void Refreshed(const std::string& before, const std::string& said);
  void MadeFolder(const file_dialog::NewFolder& made);

  file_dialog::FolderBrowser browser_;
  LineEdit field_;
  Focus focus_ = Focus::Field;
  std::size_t top_ = 0;  // the first row shown
  std::string message_;  // the message line, safe to show
  Overlay overlay_;
  std::optional<Overlay> covered_;  // the box under F1's list of keys
  bool mouse_on_ = true;
  std::string overwrite_path_;  // what Yes to the question replaces
  bool details_on_ = true;      // the size and date columns
  std::string details_line_;    // the selected entry's full details, safe
  LineEdit filter_;
  bool filtering_ = false;  // the filter line takes the keys
  LineEdit input_;          // a new folder's name
  Pressed pressed_ = Pressed::None;
  std::string start_folder_;
  file_dialog::FolderHistory history_;
  file_dialog::EarlierFolders earlier_;
  std::size_t selected_ = 0;
  bool placed_ = false;
  bool follows_ = true;
  // After going up while the folder is read: the folder come from, to be
  // selected once it is there.
  std::string came_from_;
  std::string jump_prefix_;
  std::string fits_shown_for_;  // the field's text whose fitting names were named
  Clock::time_point last_jump_{};
  Clock::time_point last_click_{};
  std::size_t last_click_row_ = static_cast<std::size_t>(-1);
  Clock::time_point last_watch_{};
  // The home folder, found once: "~" and the places' Home.
  std::optional<std::string> home_;
  // The user's folders and bookmarks, asked for at the first Look in.
  file_dialog::UserPlacesLookUp user_places_;
  Answered answered_;
  // Last: it goes first, so no answer comes to what has gone.
  file_dialog::LookUps::Ticket awaited_;
  std::string awaited_name_;     // safe to show
  std::string awaited_message_;  // what the message line says of it
};

}  // namespace terminal_dialog
