#include "terminal_dialog/dialog_session.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <new>
#include <optional>

#include "file_dialog/rules/name_resolution.h"
#include "text/ascii_case.h"
#include "text/name_display.h"

namespace terminal_dialog {
namespace {

constexpr auto kReadDrawInterval = std::chrono::milliseconds(200);
constexpr std::array kFocusOrder{Focus::Field, Focus::Types, Focus::Ok, Focus::Cancel, Focus::List};

// The sort actions are in the order of the keys.
file_dialog::SortKey SortKeyOf(Action action) {
  const int from_name = static_cast<int>(action) - static_cast<int>(Action::SortByName);
  return static_cast<file_dialog::SortKey>(from_name);
}
static_assert(static_cast<int>(Action::SortByType) - static_cast<int>(Action::SortByName) ==
              static_cast<int>(file_dialog::SortKey::Type));

}  // namespace

DialogSession::DialogSession(TerminalGuard& guard, DialogModel& model)
    : guard_(guard), model_(model), style_(EntryStyle::ForTerminal()) {
  model_.mouse_on = guard_.mouse();
}

bool DialogSession::Run() {
  Relayout();
  // Only what is typed once the dialog can be seen acts in it.
  guard_.DropTypedAhead();
  Draw();
  for (;;) {
    const TerminalInput input = guard_.Wait(model_.browser().read_fd());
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
    case TerminalInput::Kind::Ready:
      if (!TakeRead(Clock::now())) return std::nullopt;
      return Step::Continue;
    case TerminalInput::Kind::Idle:
      if (read_undrawn_) {
        read_undrawn_ = false;
        last_read_draw_ = Clock::now();
      } else if (!WatchFolder(Clock::now())) {
        return std::nullopt;
      }
      return Step::Continue;
    case TerminalInput::Kind::Key:
      return Handle(input.key);
    case TerminalInput::Kind::Mouse:
      return HandleMouse(input.mouse);
  }
  return std::nullopt;
}

void DialogSession::Relayout() {
  layout_ = LayoutFor(guard_.rows(), guard_.cols());
  if (!layout_.too_small) model_.SetScreenRows(static_cast<std::size_t>(layout_.list_rows));
}

void DialogSession::Draw() {
  if (model_.top >= model_.browser().row_count()) model_.top = 0;
  if (model_.view_follows_selection())
    model_.top = ScrollToSelection(model_.top, model_.selected(), layout_.list_rows);
  model_.mouse_on = guard_.mouse();
  UpdateDetailsLine();
  DrawDialog(model_, layout_, style_);
}

DialogSession::Step DialogSession::Handle(const Key& key) {
  const Place place = model_.key_place();
  const KeyAction action = ActionFor(key, place);
  if (place == Place::Question) return HandleQuestion(action.action).value_or(Step::Continue);
  if (place == Place::Message) {
    if (action.action == Action::Close) {
      model_.overlay = Overlay{};
    } else {
      ScrollMessage(action.action);
    }
    return Step::Continue;
  }
  if (place == Place::Choice) return HandleChoice(action.action);
  if (place == Place::Input) return HandleInput(action);
  if (const std::optional<Step> step = HandleAnywhere(action.action)) return *step;
  // A message stays until the next key that does something.
  model_.message.clear();
  std::optional<Step> step;
  switch (place) {
    case Place::List:
      step = HandleList(action);
      break;
    case Place::Field:
      step = HandleField(action);
      break;
    case Place::Types:
      step = HandleTypes(action.action);
      break;
    case Place::Filter:
      step = HandleFilter(action);
      break;
    default:
      step = HandleButtons(action.action);
      break;
  }
  return step.value_or(Step::Continue);
}

std::optional<DialogSession::Step> DialogSession::HandleAnywhere(Action action) {
  switch (action) {
    case Action::Cancel:
      return Step::Cancelled;
    case Action::PressOk:
      return PressOk();
    case Action::FocusList:
      SetFocus(Focus::List);
      break;
    case Action::FocusField:
      SetFocus(Focus::Field);
      break;
    case Action::FocusTypes:
      SetFocus(Focus::Types);
      break;
    case Action::NextFocus:
      MoveFocus(1);
      break;
    case Action::PreviousFocus:
      MoveFocus(-1);
      break;
    case Action::Complete:
      if (!model_.CompleteField()) MoveFocus(1);
      break;
    case Action::ToggleHidden:
      model_.SetShowHidden(!model_.browser().show_hidden());
      model_.message =
          model_.browser().show_hidden() ? "Hidden names shown" : "Hidden names hidden";
      break;
    case Action::ToggleMouse:
      guard_.SetMouse(!guard_.mouse());
      model_.message = guard_.mouse() ? "Mouse on" : "Mouse off: the terminal selects text";
      break;
    case Action::Help:
      model_.overlay = Overlay::Of(Overlay::Kind::Message, AllKeysHelp(), false);
      break;
    case Action::StartFilter:
      model_.StartFilter();
      break;
    case Action::SortByName:
    case Action::SortBySize:
    case Action::SortByDate:
    case Action::SortByType:
      Sort(SortKeyOf(action));
      break;
    case Action::Back:
      if (model_.Back()) FolderChanged();
      break;
    case Action::Forward:
      if (model_.Forward()) FolderChanged();
      break;
    case Action::UpFolder:
      if (model_.UpFolder()) FolderChanged();
      break;
    case Action::LookIn:
      model_.OpenPlaces();
      break;
    case Action::NewFolder:
      if (model_.browser().request().kind == file_dialog::DialogKind::Save) {
        model_.StartNewFolder();
      } else {
        model_.message = "New folders are made in Save As.";
      }
      break;
    case Action::ToggleDetails:
      model_.details_on = !model_.details_on;
      model_.message = model_.details_on ? "Details shown" : "Details hidden";
      break;
    case Action::Redraw:
      guard_.Repaint();
      Reread();
      break;
    case Action::Suspend:
      guard_.Suspend();
      Relayout();
      break;
    case Action::Resize:
      guard_.Resize();
      Relayout();
      break;
    default:
      return std::nullopt;
  }
  return Step::Continue;
}

std::optional<DialogSession::Step> DialogSession::HandleQuestion(Action action) {
  switch (action) {
    case Action::Yes:
      return Answer(true);
    case Action::No:
      return Answer(false);
    case Action::Answer:
      return Answer(model_.overlay.yes_focused);
    case Action::OtherAnswer:
      model_.overlay.yes_focused = !model_.overlay.yes_focused;
      return Step::Continue;
    default:
      return std::nullopt;
  }
}

DialogSession::Step DialogSession::Answer(bool yes) {
  model_.overlay = Overlay{};
  if (!yes) {
    SelectField();
    return Step::Continue;
  }
  return Take(model_.ConfirmOverwrite(model_.overwrite_path), false);
}

bool DialogSession::MoveInList(Action action) {
  const std::size_t count = model_.browser().row_count();
  const auto page = static_cast<std::ptrdiff_t>(std::max(1, layout_.list_rows - 1));
  switch (action) {
    case Action::Up:
      model_.MoveSelection(-1);
      break;
    case Action::Down:
      model_.MoveSelection(1);
      break;
    case Action::PageUp:
      model_.MoveSelection(-page);
      break;
    case Action::PageDown:
      model_.MoveSelection(page);
      break;
    case Action::Home:
      model_.Select(0);
      break;
    case Action::End:
      model_.Select(count == 0 ? 0 : count - 1);
      break;
    default:
      return false;
  }
  SelectRow(model_.selected());
  return true;
}

std::optional<DialogSession::Step> DialogSession::HandleList(const KeyAction& action) {
  if (MoveInList(action.action)) return Step::Continue;
  switch (action.action) {
    case Action::Activate:
      return Take(model_.ActivateSelected(), false);
    case Action::OpenFolder:
      if (model_.browser().row_count() == 0 || !model_.browser().row(model_.selected()).is_folder) {
        return Step::Continue;
      }
      return Take(model_.ActivateSelected(), false);
    case Action::GoUp:
      if (model_.GoUp()) FolderChanged();
      return Step::Continue;
    case Action::Text:
      model_.TypeAhead(TypedText(action.ch), Clock::now());
      SelectRow(model_.selected());
      return Step::Continue;
    default:
      return std::nullopt;
  }
}

bool DialogSession::EditLine(LineEdit& line, const KeyAction& action) {
  switch (action.action) {
    case Action::Text:
      if (!line.Insert(TypedText(action.ch))) {
        model_.message = std::string(&line == &model_.field ? "The file name" : "The name") +
                         " can take at most " + std::to_string(line.limit()) +
                         " bytes; the rest was not typed.";
      }
      break;
    case Action::CursorLeft:
      line.Left();
      break;
    case Action::CursorRight:
      line.Right();
      break;
    case Action::CursorHome:
      line.Home();
      break;
    case Action::CursorEnd:
      line.End();
      break;
    case Action::DeleteBack:
      line.Backspace();
      break;
    case Action::DeleteForward:
      line.Delete();
      break;
    case Action::ClearField:
      line.Clear();
      break;
    case Action::KillToEnd:
      line.KillToEnd();
      break;
    case Action::DeleteWord:
      line.DeleteWordBack();
      break;
    default:
      return false;
  }
  return true;
}

std::optional<DialogSession::Step> DialogSession::HandleField(const KeyAction& action) {
  if (EditLine(model_.field, action)) return Step::Continue;
  switch (action.action) {
    case Action::ToList:
      SetFocus(Focus::List);
      break;
    case Action::TakeName:
      return PressOk();
    default:
      return std::nullopt;
  }
  return Step::Continue;
}

std::optional<DialogSession::Step> DialogSession::HandleTypes(Action action) {
  const auto count = static_cast<std::ptrdiff_t>(model_.browser().request().filters.size());
  switch (action) {
    case Action::PreviousType:
      ChangeType(-1);
      break;
    case Action::NextType:
      ChangeType(1);
      break;
    case Action::FirstType:
      ChangeType(-count);
      break;
    case Action::LastType:
      ChangeType(count);
      break;
    case Action::OpenTypes:
      model_.OpenTypes();
      break;
    default:
      return std::nullopt;
  }
  return Step::Continue;
}

std::optional<DialogSession::Step> DialogSession::HandleButtons(Action action) {
  switch (action) {
    case Action::OtherButton:
      SetFocus(model_.focus == Focus::Ok ? Focus::Cancel : Focus::Ok);
      return Step::Continue;
    case Action::PressButton:
      return model_.focus == Focus::Ok ? PressOk() : Step::Cancelled;
    default:
      return std::nullopt;
  }
}

DialogSession::Step DialogSession::PressOk() {
  const bool typed = !model_.field.text().empty();
  return Take(model_.PressOk(), typed);
}

DialogSession::Step DialogSession::Take(const file_dialog::SubmitOutcome& outcome, bool typed) {
  using Kind = file_dialog::SubmitOutcome::Kind;
  switch (outcome.kind) {
    case Kind::Stay:
      break;
    case Kind::FolderOpened:
      if (typed) model_.field.Clear();
      FolderChanged();
      break;
    case Kind::FilterChanged:
      // Only the pattern: the folder it named is the one shown now.
      if (typed) model_.field.SetText(model_.browser().active_patterns(), true);
      model_.top = 0;
      break;
    case Kind::Refused:
      ShowMessage(outcome.message);
      SelectField();
      break;
    case Kind::AskOverwrite:
      model_.overwrite_path = outcome.path;
      model_.overlay = Overlay::Of(Overlay::Kind::Question, outcome.message, false);
      break;
    case Kind::Confirmed:
      confirmed_path_ = outcome.path;
      return Step::Confirmed;
  }
  return Step::Continue;
}

void DialogSession::ScrollMessage(Action action) {
  const MessageLines lines = MessageLinesFor(model_, layout_);
  const std::size_t page = std::max<std::size_t>(1, lines.shown - 1);
  std::size_t& first = model_.overlay.first_line;
  first = std::min(first, lines.last_first);
  switch (action) {
    case Action::Up:
      first -= first > 0 ? 1 : 0;
      break;
    case Action::Down:
      first = std::min(first + 1, lines.last_first);
      break;
    case Action::PageUp:
      first -= std::min(first, page);
      break;
    case Action::PageDown:
      first = std::min(first + page, lines.last_first);
      break;
    case Action::Home:
      first = 0;
      break;
    case Action::End:
      first = lines.last_first;
      break;
    default:
      break;
  }
}

void DialogSession::ShowMessage(std::string text) {
  model_.overlay = Overlay::Of(Overlay::Kind::Message, std::move(text), false);
}

void DialogSession::MoveFocus(int step) {
  std::size_t at = 0;
  while (at < kFocusOrder.size() && kFocusOrder[at] != model_.focus) ++at;
  const std::size_t size = kFocusOrder.size();
  SetFocus(
      kFocusOrder[(at + size + static_cast<std::size_t>(step + static_cast<int>(size))) % size]);
}

void DialogSession::SelectField() {
  // After a message the name is typed again: what is there goes at a key.
  model_.field.SetText(model_.field.text(), true);
}

void DialogSession::SetFocus(Focus focus) {
  // Coming back to the field selects its text, so that typing replaces it.
  if (focus == Focus::Field && model_.focus != Focus::Field)
    model_.field.SetText(model_.field.text(), true);
  model_.focus = focus;
}

void DialogSession::SelectRow(std::size_t row) {
  model_.Select(row);
  if (model_.browser().row_count() == 0) return;
  const file_dialog::ListEntry entry = model_.browser().row(model_.selected());
  // As on the platform: a file picked in the list is what the field names.
  if (!entry.is_folder && !entry.is_parent) {
    model_.field.SetText(file_dialog::FieldTextFor(entry.name), true);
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
  model_.top = 0;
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

bool DialogSession::WatchFolder(Clock::time_point now) {
  // A folder still being read is not looked at: on a mount that hangs, the
  // look would hang too.
  if (model_.browser().reading() || !model_.FolderWatchDue(now)) return false;
  // A stat, not a re-read: a folder of a million names must not be read again
  // every second.
  struct stat info {};
  if (stat(model_.browser().folder().c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return false;
  Reread();
  return true;
}

void DialogSession::Reread() {
  const std::string before = model_.browser().folder();
  const std::string message = model_.Refresh();
  if (model_.browser().folder() != before) model_.top = 0;
  model_.message = message;
}

void DialogSession::FolderChanged() {
  model_.top = 0;
  model_.message = model_.browser().notice();
}

}  // namespace terminal_dialog
