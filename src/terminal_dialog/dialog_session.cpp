#include "terminal_dialog/dialog_session.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "file_dialog/rules/name_resolution.h"
#include "terminal_dialog/key_bindings.h"
#include "text/ascii_case.h"
#include "text/name_display.h"

namespace terminal_dialog {
namespace {

constexpr auto kReadDrawInterval = std::chrono::milliseconds(200);
// While an answer is awaited or a count is shown, so that what the message
// line says of it comes on time.
constexpr auto kAwaitedTick = std::chrono::milliseconds(50);
// Keys typed just after a question wait this long for its answer before they
// are taken, so that where the disk answers at once they act in the order
// they were typed (a name, then what follows it).
constexpr auto kKeysWaitFor = std::chrono::milliseconds(200);
constexpr auto kAnswersDrawInterval = std::chrono::milliseconds(30);

}  // namespace

DialogSession::DialogSession(TerminalGuard& guard, DialogModel& model)
    : guard_(guard), model_(model), style_(EntryStyle::ForTerminal()) {
  model_.SetMouseOn(guard_.mouse());
  model_.OnAnswer([this](const file_dialog::SubmitOutcome& outcome, bool typed) {
    const Step step = Take(outcome, typed);
    if (step != Step::Continue) answered_step_ = step;
  });
}

DialogSession::~DialogSession() {
  model_.AbandonAwaited();
  model_.OnAnswer({});
}

bool DialogSession::Run() {
  Relayout();
  // Only what is typed once the dialog can be seen acts in it.
  guard_.DropTypedAhead();
  Draw();
  for (;;) {
    const bool awaiting = model_.awaiting();
    const bool often = awaiting || model_.browser().sorting();
    const TerminalInput input =
        guard_.Wait({model_.browser().read_fd(), model_.browser().look_ups().wake_fd()},
                    answers_undrawn_ ? kAnswersDrawInterval
                    : often          ? kAwaitedTick
                                     : TerminalGuard::kIdleTick,
                    !awaiting || model_.awaited_for() >= kKeysWaitFor);
    std::optional<Step> step;
    try {
      step = Act(input);
      if (step == Step::Continue) Draw();
    } catch (const std::bad_alloc&) {
      // Out of memory outside the read, which fails on its own (sorting, a
      // filter, drawing a million rows): the dialog goes on without its rows.
      model_.OutOfMemory();
      Draw();
    }
    if (step && *step != Step::Continue) return step == Step::Confirmed;
  }
}

std::optional<DialogSession::Step> DialogSession::Act(const TerminalInput& input) {
  switch (input.kind) {
    case TerminalInput::Kind::End:
      return Step::Cancelled;
    case TerminalInput::Kind::Redraw:
      Relayout();
      return Step::Continue;
    case TerminalInput::Kind::Ready: {
      const Clock::time_point now = Clock::now();
      const bool read = TakeRead(now);
      const bool was_awaiting = model_.awaiting();
      // An answer may end the dialog (a typed name confirmed).
      const bool answered = model_.browser().look_ups().Deliver() > 0;
      if (answered_step_) return std::exchange(answered_step_, std::nullopt);
      if (read || (was_awaiting && !model_.awaiting())) return Step::Continue;
      if (!answered) return std::nullopt;
      // The rows' answers come one after another on a slow disk: drawn a
      // few dozen times a second, not at each.
      answers_undrawn_ = now - last_draw_ < kAnswersDrawInterval;
      if (answers_undrawn_) return std::nullopt;
      return Step::Continue;
    }
    case TerminalInput::Kind::Idle: {
      const bool said = model_.ShowAwaited();
      if (answers_undrawn_) return Step::Continue;
      // What waits on the disk shows how long it has waited.
      if (model_.browser().sorting() || model_.browser().read_stalled() ||
          model_.browser().asking()) {
        return Step::Continue;
      }
      if (read_undrawn_) {
        read_undrawn_ = false;
        last_read_draw_ = Clock::now();
        return Step::Continue;
      }
      WatchFolder(Clock::now());
      if (!said) return std::nullopt;
      return Step::Continue;
    }
    case TerminalInput::Kind::Key:
      return Handle(input.key);
    case TerminalInput::Kind::Mouse:
      return HandleMouse(input.mouse);
    case TerminalInput::Kind::Paste:
      return HandlePaste(input.text);
  }
  return std::nullopt;
}

void DialogSession::Relayout() {
  layout_ = LayoutFor(guard_.rows(), guard_.cols());
  layout_.caret_drawn = guard_.cursor_at_region_start();
  if (!layout_.too_small) model_.SetScreenRows(static_cast<std::size_t>(layout_.list_rows));
}

void DialogSession::Draw() {
  guard_.PrepareToDraw();
  last_draw_ = Clock::now();
  answers_undrawn_ = false;
  std::size_t top = model_.top() < model_.browser().row_count() ? model_.top() : 0;
  if (model_.view_follows_selection())
    top = ScrollToSelection(top, model_.selected(), layout_.list_rows);
  model_.ScrollTo(top);
  model_.SetMouseOn(guard_.mouse());
  UpdateDetailsLine();
  ShowSorting();
  if (model_.browser().read_stalled()) {
    model_.ShowMessage(text::DisplayName(model_.browser().folder()).text + " does not answer.");
  }
  // The rows' look-ups that this screen does not ask for again go.
  model_.DropUnwantedLookUps();
  // A message that fits has nothing to scroll: its row does not offer it.
  const bool scrolls =
      model_.overlay().kind != Overlay::Kind::Message || MessageScrolling().last > 0;
  DrawDialog(model_, layout_, style_,
             KeyRow(model_.key_place(), model_.browser().request().kind, std::string::npos,
                    !model_.browser().narrowing().empty(), scrolls));
}

DialogSession::Step DialogSession::Handle(const Key& key) {
  const KeyAction action = ActionFor(key, model_.key_place());
  // A message stays until the next key in the dialog that a control takes,
  // or that nothing takes.
  const bool keeps = action.binding != nullptr && action.binding->keeps_message;
  if (model_.overlay().kind == Overlay::Kind::None && !keeps) model_.ClearMessage();
  if (action.binding == nullptr) return Step::Continue;
  return (this->*action.binding->handler)(action.ch);
}

// Text pasted goes into a line typed in; elsewhere (the list, a box) it is
// dropped whole, so none of it acts as keys.
DialogSession::Step DialogSession::HandlePaste(const std::string& text) {
  const Place place = model_.key_place();
  if (place != Place::Field && place != Place::Filter && place != Place::Input) {
    return Step::Continue;
  }
  if (model_.overlay().kind == Overlay::Kind::None) model_.ClearMessage();
  model_.PasteInLine(text);
  return Step::Continue;
}

// Anywhere in the dialog.

DialogSession::Step DialogSession::NextFocus(char32_t) {
  model_.MoveFocus(1);
  return Step::Continue;
}

DialogSession::Step DialogSession::PreviousFocus(char32_t) {
  model_.MoveFocus(-1);
  return Step::Continue;
}

DialogSession::Step DialogSession::Cancel(char32_t) { return Step::Cancelled; }

// Esc stops the innermost thing that goes on: an awaited look-up, then a
// sort's look-ups, then the dialog. Ctrl-C and Ctrl-G cancel at once.
DialogSession::Step DialogSession::Escape(char32_t) {
  if (model_.awaiting()) {
    model_.AbandonAwaited();
    return Step::Continue;
  }
  if (model_.browser().sorting()) {
    model_.StopSorting();
    return Step::Continue;
  }
  // A list kept narrowed shows all again before the dialog goes.
  if (!model_.browser().narrowing().empty()) {
    model_.EndFilter();
    return Step::Continue;
  }
  return Step::Cancelled;
}

DialogSession::Step DialogSession::PressOk(char32_t) { return SubmitField(); }

DialogSession::Step DialogSession::FocusList(char32_t) {
  model_.SetFocus(Focus::List);
  return Step::Continue;
}

DialogSession::Step DialogSession::FocusField(char32_t) {
  model_.SetFocus(Focus::Field);
  return Step::Continue;
}

DialogSession::Step DialogSession::FocusTypes(char32_t) {
  model_.SetFocus(Focus::Types);
  return Step::Continue;
}

DialogSession::Step DialogSession::StartFilter(char32_t) {
  model_.StartFilter();
  return Step::Continue;
}

DialogSession::Step DialogSession::SortByName(char32_t) {
  Sort(file_dialog::SortKey::Name);
  return Step::Continue;
}

DialogSession::Step DialogSession::SortBySize(char32_t) {
  Sort(file_dialog::SortKey::Size);
  return Step::Continue;
}

DialogSession::Step DialogSession::SortByDate(char32_t) {
  Sort(file_dialog::SortKey::Date);
  return Step::Continue;
}

DialogSession::Step DialogSession::SortByType(char32_t) {
  Sort(file_dialog::SortKey::Type);
  return Step::Continue;
}

DialogSession::Step DialogSession::Back(char32_t) {
  if (model_.Back()) FolderChanged();
  return Step::Continue;
}

DialogSession::Step DialogSession::Forward(char32_t) {
  if (model_.Forward()) FolderChanged();
  return Step::Continue;
}

DialogSession::Step DialogSession::UpFolder(char32_t) {
  if (model_.UpFolder()) FolderChanged();
  return Step::Continue;
}

DialogSession::Step DialogSession::LookIn(char32_t) {
  model_.OpenPlaces();
  return Step::Continue;
}

DialogSession::Step DialogSession::NewFolder(char32_t) {
  if (model_.browser().request().kind == file_dialog::DialogKind::Save) {
    model_.StartNewFolder();
  } else {
    model_.ShowMessage("New folders are made in Save As.");
  }
  return Step::Continue;
}

DialogSession::Step DialogSession::ToggleDetails(char32_t) {
  model_.ShowDetails(!model_.details_on());
  model_.ShowMessage(model_.details_on() ? "Details shown" : "Details hidden");
  return Step::Continue;
}

DialogSession::Step DialogSession::Help(char32_t) {
  if (model_.overlay().keys_help) return Step::Continue;  // shown already
  const bool boxed = model_.overlay().kind != Overlay::Kind::None;
  model_.OpenKeysHelp(boxed ? BoxKeysHelp(model_.key_place()) : AllKeysHelp());
  return Step::Continue;
}

DialogSession::Step DialogSession::ToggleHidden(char32_t) {
  model_.SetShowHidden(!model_.browser().show_hidden());
  model_.ShowMessage(model_.browser().show_hidden() ? "Hidden names shown" : "Hidden names hidden");
  return Step::Continue;
}

DialogSession::Step DialogSession::ToggleMouse(char32_t) {
  guard_.SetMouse(!guard_.mouse());
  model_.ShowMessage(guard_.mouse() ? "Mouse on" : "Mouse off: the terminal selects text");
  return Step::Continue;
}

DialogSession::Step DialogSession::Redraw(char32_t) {
  guard_.Repaint();
  Reread();
  return Step::Continue;
}

DialogSession::Step DialogSession::Suspend(char32_t) {
  guard_.Suspend();
  Relayout();
  return Step::Continue;
}

DialogSession::Step DialogSession::Resize(char32_t) {
  guard_.Resize();
  Relayout();
  return Step::Continue;
}

// A question.

DialogSession::Step DialogSession::AnswerYes(char32_t) { return Reply(true); }

DialogSession::Step DialogSession::AnswerNo(char32_t) { return Reply(false); }

DialogSession::Step DialogSession::AnswerChosen(char32_t) {
  return Reply(model_.overlay().yes_focused);
}

DialogSession::Step DialogSession::OtherAnswer(char32_t) {
  model_.FocusOtherAnswer();
  return Step::Continue;
}

DialogSession::Step DialogSession::Reply(bool yes) {
  model_.CloseOverlay();
  if (!yes) {
    // After a message the name is typed again: what is there goes at a key.
    model_.SelectFieldText();
    return Step::Continue;
  }
  return Take(model_.ConfirmOverwrite(), false);
}

// The list.

std::ptrdiff_t DialogSession::ListPage() const {
  return static_cast<std::ptrdiff_t>(std::max(1, layout_.list_rows - 1));
}

DialogSession::Step DialogSession::MoveInList(std::ptrdiff_t delta) {
  model_.MoveSelection(delta);
  SelectRow(model_.selected());
  return Step::Continue;
}

DialogSession::Step DialogSession::SelectInList(std::size_t row) {
  model_.Select(row);
  SelectRow(model_.selected());
  return Step::Continue;
}

DialogSession::Step DialogSession::RowUp(char32_t) { return MoveInList(-1); }

DialogSession::Step DialogSession::RowDown(char32_t) { return MoveInList(1); }

DialogSession::Step DialogSession::PageUp(char32_t) { return MoveInList(-ListPage()); }

DialogSession::Step DialogSession::PageDown(char32_t) { return MoveInList(ListPage()); }

DialogSession::Step DialogSession::FirstRow(char32_t) { return SelectInList(0); }

DialogSession::Step DialogSession::LastRow(char32_t) {
  const std::size_t count = model_.browser().row_count();
  return SelectInList(count == 0 ? 0 : count - 1);
}

DialogSession::Step DialogSession::Activate(char32_t) {
  return Take(model_.ActivateSelected(), false);
}

DialogSession::Step DialogSession::OpenFolder(char32_t) {
  if (model_.browser().row_count() == 0 || !model_.browser().row(model_.selected()).is_folder) {
    return Step::Continue;
  }
  return Take(model_.ActivateSelected(), false);
}

DialogSession::Step DialogSession::GoUp(char32_t) {
  if (model_.GoUp()) FolderChanged();
  return Step::Continue;
}

DialogSession::Step DialogSession::JumpToName(char32_t typed) {
  model_.TypeAhead(TypedText(typed), Clock::now());
  SelectRow(model_.selected());
  return Step::Continue;
}

// The file-name field, and typing in a line.

DialogSession::Step DialogSession::ToList(char32_t) {
  model_.SetFocus(Focus::List);
  return Step::Continue;
}

DialogSession::Step DialogSession::TakeName(char32_t) { return SubmitField(); }

DialogSession::Step DialogSession::Complete(char32_t) {
  if (!model_.CompleteField()) model_.MoveFocus(1);
  return Step::Continue;
}

DialogSession::Step DialogSession::CursorLeft(char32_t) {
  model_.EditLine(&LineEdit::Left);
  return Step::Continue;
}

DialogSession::Step DialogSession::CursorRight(char32_t) {
  model_.EditLine(&LineEdit::Right);
  return Step::Continue;
}

DialogSession::Step DialogSession::WordLeft(char32_t) {
  model_.EditLine(&LineEdit::WordLeft);
  return Step::Continue;
}

DialogSession::Step DialogSession::WordRight(char32_t) {
  model_.EditLine(&LineEdit::WordRight);
  return Step::Continue;
}

DialogSession::Step DialogSession::CursorHome(char32_t) {
  model_.EditLine(&LineEdit::Home);
  return Step::Continue;
}

DialogSession::Step DialogSession::CursorEnd(char32_t) {
  model_.EditLine(&LineEdit::End);
  return Step::Continue;
}

DialogSession::Step DialogSession::DeleteBack(char32_t) {
  model_.EditLine(&LineEdit::Backspace);
  return Step::Continue;
}

DialogSession::Step DialogSession::DeleteForward(char32_t) {
  model_.EditLine(&LineEdit::Delete);
  return Step::Continue;
}

DialogSession::Step DialogSession::ClearLine(char32_t) {
  model_.EditLine(&LineEdit::Clear);
  return Step::Continue;
}

DialogSession::Step DialogSession::KillToEnd(char32_t) {
  model_.EditLine(&LineEdit::KillToEnd);
  return Step::Continue;
}

DialogSession::Step DialogSession::DeleteWord(char32_t) {
  model_.EditLine(&LineEdit::DeleteWordBack);
  return Step::Continue;
}

DialogSession::Step DialogSession::TypeText(char32_t typed) {
  model_.TypeInLine(TypedText(typed));
  return Step::Continue;
}

// The type list.

DialogSession::Step DialogSession::OpenTypes(char32_t) {
  model_.OpenTypes();
  return Step::Continue;
}

DialogSession::Step DialogSession::PreviousType(char32_t) {
  ChangeType(-1);
  return Step::Continue;
}

DialogSession::Step DialogSession::NextType(char32_t) {
  ChangeType(1);
  return Step::Continue;
}

DialogSession::Step DialogSession::FirstType(char32_t) {
  ChangeType(-static_cast<std::ptrdiff_t>(model_.browser().request().filters.size()));
  return Step::Continue;
}

DialogSession::Step DialogSession::LastType(char32_t) {
  ChangeType(static_cast<std::ptrdiff_t>(model_.browser().request().filters.size()));
  return Step::Continue;
}

// The Open or Save button and Cancel.

DialogSession::Step DialogSession::OtherButton(char32_t) {
  model_.SetFocus(model_.focus() == Focus::Ok ? Focus::Cancel : Focus::Ok);
  return Step::Continue;
}

DialogSession::Step DialogSession::PressButton(char32_t) {
  return model_.focus() == Focus::Ok ? SubmitField() : Step::Cancelled;
}

DialogSession::Step DialogSession::SubmitField() {
  const bool typed = !model_.field().text().empty();
  return Take(model_.PressOk(), typed);
}

DialogSession::Step DialogSession::Take(const file_dialog::SubmitOutcome& outcome, bool typed) {
  using Kind = file_dialog::SubmitOutcome::Kind;
  switch (outcome.kind) {
    case Kind::Stay:
      break;
    case Kind::FolderOpened:
      if (typed) model_.ClearField();
      FolderChanged();
      break;
    case Kind::FilterChanged:
      // Only the pattern: the folder it named is the one shown now.
      if (typed) model_.PutInField(model_.browser().active_patterns());
      model_.ScrollTo(0);
      break;
    case Kind::Refused:
      model_.OpenMessageBox(outcome.message);
      // After a message the name is typed again: what is there goes at a key.
      model_.SelectFieldText();
      break;
    case Kind::AskOverwrite:
      model_.AskToReplace(outcome.path, outcome.message);
      break;
    case Kind::Confirmed:
      confirmed_path_ = outcome.path;
      return Step::Confirmed;
  }
  return Step::Continue;
}

void DialogSession::SelectRow(std::size_t row) {
  model_.Select(row);
  if (model_.browser().row_count() == 0) return;
  const file_dialog::ListEntry entry = model_.browser().row(model_.selected());
  // As on the platform: a file picked in the list is what the field names.
  if (!entry.is_folder && !entry.is_parent) {
    model_.PutInField(file_dialog::FieldTextFor(entry.name));
  }
}

void DialogSession::ChangeType(std::ptrdiff_t step) {
  const auto count = static_cast<std::ptrdiff_t>(model_.browser().request().filters.size());
  if (count == 0) return;
  auto index = static_cast<std::ptrdiff_t>(model_.browser().filter_index()) + step;
  index = std::clamp<std::ptrdiff_t>(index, 0, count - 1);
  // Choosing the type shown again ends a typed filter.
  if (static_cast<std::size_t>(index) == model_.browser().filter_index() &&
      !model_.browser().typed_filter()) {
    return;
  }
  model_.SetFilterIndex(static_cast<std::size_t>(index));
  model_.ScrollTo(0);
}

bool DialogSession::TakeRead(Clock::time_point now) {
  if (!model_.TakeRead() && !read_undrawn_) return false;
  // While the read goes on, the progress is drawn a few times a second; what
  // has come since waits for the next piece or the next idle tick.
  read_undrawn_ = model_.browser().reading() && now - last_read_draw_ < kReadDrawInterval;
  if (read_undrawn_) return false;
  last_read_draw_ = now;
  return true;
}

void DialogSession::WatchFolder(Clock::time_point now) {
  // A folder still being read is not looked at: its read says enough.
  if (model_.browser().reading() || watch_.pending() || !model_.FolderWatchDue(now)) return;
  // A stat, not a re-read: a folder of a million names must not be read again
  // every second.
  const std::string folder = model_.browser().folder();
  auto there = std::make_shared<bool>(true);
  watch_ = model_.browser().look_ups().Post(
      folder, file_dialog::LookUps::Kind::LookUp,
      [folder, there](const file_dialog::LookUps::Stop&, unsigned) {
        struct stat info {};
        *there = stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
      },
      [this, folder, there](int error) {
        // What the person asked for meanwhile comes first.
        if (error != 0 || *there || model_.awaiting()) return;
        if (model_.browser().folder() == folder) Reread();
      });
}

void DialogSession::Reread() { model_.Refresh(); }

void DialogSession::FolderChanged() {
  model_.ScrollTo(0);
  model_.ShowMessage(model_.browser().notice());
}

}  // namespace terminal_dialog
