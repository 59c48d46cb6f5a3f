#include "terminal_dialog/dialog_session.h"

#include <curses.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cwchar>

#include "text/ascii_case.h"
#include "text/name_display.h"

namespace terminal_dialog {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kDoubleClick = std::chrono::milliseconds(400);
constexpr auto kJumpPause = std::chrono::milliseconds(1000);
constexpr auto kWatchInterval = std::chrono::milliseconds(1000);
constexpr std::array kFocusOrder{Focus::Field, Focus::Types, Focus::Ok, Focus::Cancel, Focus::List};

constexpr char kKeysHelp[] =
    "List: arrows, PgUp/PgDn, Home/End; Enter opens; Backspace goes up;\n"
    "  typing jumps to a name.\n"
    "Tab/Shift-Tab: next/previous control. Alt-I list, Alt-N name, Alt-T type.\n"
    "Field: editing keys, Ctrl-U clears, Ctrl-K cuts to end, Tab completes.\n"
    "Alt-O/Alt-S confirm; Esc, Ctrl-C, Ctrl-G, Alt-C cancel.\n"
    "Alt-H or F3: hidden names. Alt-M or F4: mouse on/off.\n"
    "Ctrl-L or F5: read the folder again.";

std::string ToMultibyte(char32_t ch) {
  char buffer[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t length = std::wcrtomb(buffer, static_cast<wchar_t>(ch), &state);
  if (length == static_cast<std::size_t>(-1)) {
    return ch < 0x100 ? std::string(1, static_cast<char>(ch)) : std::string();
  }
  return std::string(buffer, length);
}

}  // namespace

DialogSession::DialogSession(TerminalGuard& guard, file_dialog::DialogModel& model)
    : guard_(guard), model_(model) {
  field_.SetText(model_.initial_field_text(), true);
  state_.model = &model_;
  state_.field = &field_;
  state_.focus = Focus::Field;
  state_.mouse_on = guard_.mouse();
}

bool DialogSession::Run() {
  Relayout();
  Draw();
  for (;;) {
    switch (guard_.TakeEvent()) {
      case TerminalEvent::Terminate:
        return false;
      case TerminalEvent::Suspend:
        guard_.Suspend();  // takes the terminal's size on the way back
        Relayout();
        Draw();
        break;
      case TerminalEvent::Resize:
        guard_.Resize();
        Relayout();
        Draw();
        break;
      case TerminalEvent::Continued:
        clearok(curscr, TRUE);
        Draw();
        break;
      case TerminalEvent::None:
        break;
    }
    const Key key = ReadKey();
    if (key.name == KeyName::None) {
      if (guard_.HungUp()) return false;
      if (WatchFolder()) Draw();
      continue;
    }
    const Step step = Handle(key);
    if (step != Step::Continue) return step == Step::Confirmed;
    Draw();
  }
}

Key DialogSession::ReadKey() {
  wint_t code = 0;
  const int status = wget_wch(stdscr, &code);
  if (status == ERR) return Key{};
  Key key = KeyFromCurses(status, code);
  if (key.name != KeyName::Char || key.ch != 0x1B) return key;
  // Escape with a key right behind it is that key with Alt.
  nodelay(stdscr, TRUE);
  wint_t next = 0;
  const int next_status = wget_wch(stdscr, &next);
  nodelay(stdscr, FALSE);
  wtimeout(stdscr, 250);
  if (next_status == ERR) return Key::Named(KeyName::Escape);
  key = KeyFromCurses(next_status, next);
  key.alt = true;
  return key;
}

void DialogSession::Relayout() {
  layout_ = LayoutFor(LINES, COLS);
  if (!layout_.too_small) model_.SetScreenRows(static_cast<std::size_t>(layout_.list_rows));
}

void DialogSession::Draw() {
  if (state_.top >= model_.row_count()) state_.top = 0;
  state_.top = ScrollToSelection(state_.top, model_.selected(), layout_.list_rows);
  state_.mouse_on = guard_.mouse();
  DrawDialog(state_, layout_);
}

DialogSession::Step DialogSession::Handle(const Key& key) {
  const Action action = ActionFor(key);
  if (action == Action::Mouse) return HandleMouse();
  if (state_.overlay.kind != Overlay::Kind::None) return HandleOverlay(action, key);
  bool handled = false;
  const Step step = HandleGlobal(action, handled);
  if (handled) return step;
  // A message stays until the next key that does something.
  state_.message.clear();
  switch (state_.focus) {
    case Focus::List:
      return HandleList(action, key);
    case Focus::Field:
      return HandleField(action, key);
    case Focus::Types:
      return HandleTypes(action);
    case Focus::Ok:
    case Focus::Cancel:
      if (action == Action::Left || action == Action::Right || action == Action::Up ||
          action == Action::Down) {
        SetFocus(state_.focus == Focus::Ok ? Focus::Cancel : Focus::Ok);
      } else if (action == Action::Activate || (action == Action::Text && key.ch == U' ')) {
        return state_.focus == Focus::Ok ? PressOk() : Step::Cancelled;
      }
      return Step::Continue;
  }
  return Step::Continue;
}

DialogSession::Step DialogSession::HandleGlobal(Action action, bool& handled) {
  handled = true;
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
    case Action::PreviousFocus:
      MoveFocus(-1);
      break;
    case Action::ToggleHidden:
      model_.SetShowHidden(!model_.show_hidden());
      state_.message = model_.show_hidden() ? "Hidden names shown" : "Hidden names hidden";
      break;
    case Action::ToggleMouse:
      guard_.SetMouse(!guard_.mouse());
      state_.message = guard_.mouse() ? "Mouse on" : "Mouse off: the terminal selects text";
      break;
    case Action::Help:
      state_.overlay = Overlay{Overlay::Kind::Message, kKeysHelp, false};
      break;
    case Action::Redraw:
      clearok(curscr, TRUE);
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
    case Action::NextFocus:
      if (state_.focus == Focus::Field) {
        const std::string completed = model_.Complete(field_.text());
        if (completed != field_.text()) {
          field_.SetText(completed, false);
          break;
        }
      }
      MoveFocus(1);
      break;
    default:
      handled = false;
  }
  return Step::Continue;
}

DialogSession::Step DialogSession::HandleOverlay(Action action, const Key& key) {
  const bool question = state_.overlay.kind == Overlay::Kind::Question;
  const char32_t letter = key.ch >= U'A' && key.ch <= U'Z' ? key.ch + 32 : key.ch;
  const bool is_letter = key.name == KeyName::Char && (action == Action::Text || key.alt);
  if (!question) {
    if (action == Action::Activate || action == Action::Cancel ||
        (is_letter && (letter == U'o' || letter == U' '))) {
      state_.overlay = Overlay{};
    }
    return Step::Continue;
  }
  if (is_letter && letter == U'y') return Answer(true);
  if (is_letter && letter == U'n') return Answer(false);
  if (action == Action::Cancel) return Answer(false);
  if (action == Action::Activate) return Answer(state_.overlay.yes_focused);
  if (action == Action::Left || action == Action::Right || action == Action::NextFocus ||
      action == Action::PreviousFocus) {
    state_.overlay.yes_focused = !state_.overlay.yes_focused;
  }
  return Step::Continue;
}

DialogSession::Step DialogSession::Answer(bool yes) {
  state_.overlay = Overlay{};
  if (!yes) return Step::Continue;
  return Take(model_.ConfirmOverwrite(overwrite_path_), false);
}

DialogSession::Step DialogSession::HandleList(Action action, const Key& key) {
  const std::size_t count = model_.row_count();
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
    case Action::Activate:
      return Take(model_.ActivateSelected(), false);
    case Action::Backspace:
      if (model_.GoUp()) FolderChanged();
      return Step::Continue;
    case Action::Text:
      JumpTo(ToMultibyte(key.ch));
      break;
    default:
      return Step::Continue;
  }
  SelectRow(model_.selected());
  return Step::Continue;
}

DialogSession::Step DialogSession::HandleField(Action action, const Key& key) {
  switch (action) {
    case Action::Text:
      field_.Insert(ToMultibyte(key.ch));
      break;
    case Action::Left:
      field_.Left();
      break;
    case Action::Right:
      field_.Right();
      break;
    case Action::Home:
      field_.Home();
      break;
    case Action::End:
      field_.End();
      break;
    case Action::Backspace:
      field_.Backspace();
      break;
    case Action::Delete:
      field_.Delete();
      break;
    case Action::ClearField:
      field_.Clear();
      break;
    case Action::KillToEnd:
      field_.KillToEnd();
      break;
    case Action::DeleteWord:
      field_.DeleteWordBack();
      break;
    case Action::Up:
    case Action::Down:
      SetFocus(Focus::List);
      break;
    case Action::Activate:
      return PressOk();
    default:
      break;
  }
  return Step::Continue;
}

DialogSession::Step DialogSession::HandleTypes(Action action) {
  const auto count = static_cast<std::ptrdiff_t>(model_.request().filters.size());
  switch (action) {
    case Action::Up:
    case Action::Left:
      ChangeType(-1);
      break;
    case Action::Down:
    case Action::Right:
    case Action::Text:
      ChangeType(1);
      break;
    case Action::Home:
      ChangeType(-count);
      break;
    case Action::End:
      ChangeType(count);
      break;
    case Action::Activate:
      return PressOk();
    default:
      break;
  }
  return Step::Continue;
}

DialogSession::Step DialogSession::HandleMouse() {
  MEVENT event{};
  if (getmouse(&event) != OK) return Step::Continue;
  if (event.bstate & BUTTON4_PRESSED) {
    model_.MoveSelection(-3);
    SelectRow(model_.selected());
    return Step::Continue;
  }
#if NCURSES_MOUSE_VERSION > 1
  if (event.bstate & BUTTON5_PRESSED) {
    model_.MoveSelection(3);
    SelectRow(model_.selected());
    return Step::Continue;
  }
#endif
  // ncurses may fold a press into the release that follows it, so the
  // release is the click.
  if (!(event.bstate & (BUTTON1_RELEASED | BUTTON1_CLICKED))) return Step::Continue;
  const Hit hit = HitTest(state_, layout_, event.y, event.x);
  const Clock::time_point now = Clock::now();
  const bool twice =
      hit.kind == Hit::Kind::Row && hit.row == last_click_row_ && now - last_click_ < kDoubleClick;
  last_click_ = now;
  last_click_row_ = hit.kind == Hit::Kind::Row && !twice ? hit.row : static_cast<std::size_t>(-1);
  switch (hit.kind) {
    case Hit::Kind::Row:
      SetFocus(Focus::List);
      SelectRow(hit.row);
      if (twice) return Take(model_.ActivateSelected(), false);
      break;
    case Hit::Kind::Field:
      SetFocus(Focus::Field);
      break;
    case Hit::Kind::Types:
      SetFocus(Focus::Types);
      ChangeType(1);
      break;
    case Hit::Kind::Ok:
      return PressOk();
    case Hit::Kind::Cancel:
      return Step::Cancelled;
    case Hit::Kind::Yes:
      if (state_.overlay.kind == Overlay::Kind::Message) {
        state_.overlay = Overlay{};
        break;
      }
      return Answer(true);
    case Hit::Kind::No:
      return Answer(false);
    case Hit::Kind::None:
      break;
  }
  return Step::Continue;
}

DialogSession::Step DialogSession::PressOk() {
  if (field_.text().empty()) return Take(model_.ActivateSelected(), false);
  return Take(model_.Submit(field_.text()), true);
}

DialogSession::Step DialogSession::Take(const file_dialog::SubmitOutcome& outcome, bool typed) {
  using Kind = file_dialog::SubmitOutcome::Kind;
  switch (outcome.kind) {
    case Kind::Stay:
      break;
    case Kind::FolderOpened:
      if (typed) field_.Clear();
      FolderChanged();
      break;
    case Kind::FilterChanged:
      state_.top = 0;
      break;
    case Kind::Refused:
      ShowMessage(outcome.message);
      break;
    case Kind::AskOverwrite:
      overwrite_path_ = outcome.path;
      state_.overlay = Overlay{Overlay::Kind::Question, outcome.message, false};
      break;
    case Kind::Confirmed:
      confirmed_path_ = outcome.path;
      return Step::Confirmed;
  }
  return Step::Continue;
}

void DialogSession::ShowMessage(std::string text) {
  state_.overlay = Overlay{Overlay::Kind::Message, std::move(text), false};
}

void DialogSession::MoveFocus(int step) {
  std::size_t at = 0;
  while (at < kFocusOrder.size() && kFocusOrder[at] != state_.focus) ++at;
  const std::size_t size = kFocusOrder.size();
  SetFocus(
      kFocusOrder[(at + size + static_cast<std::size_t>(step + static_cast<int>(size))) % size]);
}

void DialogSession::SetFocus(Focus focus) {
  // Coming back to the field selects its text, so that typing replaces it.
  if (focus == Focus::Field && state_.focus != Focus::Field) field_.SetText(field_.text(), true);
  state_.focus = focus;
}

void DialogSession::SelectRow(std::size_t row) {
  model_.Select(row);
  if (model_.row_count() == 0) return;
  const file_dialog::ListEntry entry = model_.row(model_.selected());
  // As on the platform: a file picked in the list is what the field names.
  if (!entry.is_folder && !entry.is_parent) field_.SetText(entry.name, true);
}

void DialogSession::ChangeType(std::ptrdiff_t step) {
  const auto count = static_cast<std::ptrdiff_t>(model_.request().filters.size());
  if (count == 0) return;
  auto index = static_cast<std::ptrdiff_t>(model_.filter_index()) + step;
  index = std::clamp<std::ptrdiff_t>(index, 0, count - 1);
  if (static_cast<std::size_t>(index) == model_.filter_index()) return;
  model_.SetFilterIndex(static_cast<std::size_t>(index));
  state_.top = 0;
}

void DialogSession::JumpTo(const std::string& typed) {
  const Clock::time_point now = Clock::now();
  if (now - last_jump_ > kJumpPause) jump_prefix_.clear();
  last_jump_ = now;
  jump_prefix_ += typed;
  // A longer prefix that still fits the selected name keeps it.
  if (jump_prefix_.size() > typed.size() && model_.row_count() > 0 &&
      text::StartsWithIgnoringAsciiCase(model_.row(model_.selected()).name, jump_prefix_)) {
    return;
  }
  if (!model_.JumpToPrefix(jump_prefix_)) {
    jump_prefix_ = typed;
    model_.JumpToPrefix(jump_prefix_);
  }
}

bool DialogSession::WatchFolder() {
  const Clock::time_point now = Clock::now();
  if (now - last_watch_ < kWatchInterval) return false;
  last_watch_ = now;
  // A stat, not a re-read: a folder of a million names must not be read again
  // every second.
  struct stat info {};
  if (stat(model_.folder().c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return false;
  Reread();
  return true;
}

void DialogSession::Reread() {
  const std::string before = model_.folder();
  const std::string message = model_.Refresh();
  if (model_.folder() != before) state_.top = 0;
  state_.message = message;
}

void DialogSession::FolderChanged() {
  state_.top = 0;
  state_.message = model_.notice();
}

}  // namespace terminal_dialog
