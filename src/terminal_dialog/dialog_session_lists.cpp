// The session's ways with what is drawn over the list or beside it: the
// filter line, the drop-downs, a new folder's name, the order with its
// progress, the details line and the mouse.
#include <algorithm>

#include "terminal_dialog/dialog_session.h"
#include "terminal_dialog/view/details_text.h"
#include "terminal_dialog/view/view_text.h"

namespace terminal_dialog {
namespace {

using file_dialog::SortKey;

std::string_view KeyWord(SortKey key) {
  switch (key) {
    case SortKey::Name:
      return "name";
    case SortKey::Size:
      return "size";
    case SortKey::Date:
      return "date";
    case SortKey::Type:
      return "type";
  }
  return "";
}

Pressed ButtonAt(const Hit& hit) {
  switch (hit.kind) {
    case Hit::Kind::Ok:
      return Pressed::Ok;
    case Hit::Kind::Cancel:
      return Pressed::Cancel;
    case Hit::Kind::NewFolder:
      return Pressed::NewFolder;
    case Hit::Kind::Yes:
      return Pressed::Yes;
    case Hit::Kind::No:
      return Pressed::No;
    default:
      return Pressed::None;
  }
}

bool StopsTheWork(const TerminalInput& input) {
  if (input.kind != TerminalInput::Kind::Key) return false;
  const Key& key = input.key;
  return key.name == KeyName::Escape ||
         (key.name == KeyName::Char && !key.alt && (key.ch == 0x03 || key.ch == 0x07));
}

}  // namespace

std::optional<DialogSession::Step> DialogSession::HandleFilter(const KeyAction& action) {
  if (MoveInList(action.action)) return Step::Continue;
  const std::string before = model_.filter.text();
  if (EditLine(model_.filter, action)) {
    if (model_.filter.text() != before) model_.FilterChanged();
    return Step::Continue;
  }
  switch (action.action) {
    case Action::KeepFilter:
      model_.KeepFilter();
      SelectRow(model_.selected());
      return Step::Continue;
    case Action::EndFilter:
      model_.EndFilter();
      return Step::Continue;
    default:
      return std::nullopt;
  }
}

DialogSession::Step DialogSession::HandleChoice(Action action) {
  Choice& choice = model_.overlay.choice;
  const std::size_t last = choice.lines.empty() ? 0 : choice.lines.size() - 1;
  switch (action) {
    case Action::Up:
      if (choice.selected > 0) --choice.selected;
      break;
    case Action::Down:
      choice.selected = std::min(choice.selected + 1, last);
      break;
    case Action::Home:
      choice.selected = 0;
      break;
    case Action::End:
      choice.selected = last;
      break;
    case Action::Choose:
      return Take(model_.Choose(), false);
    case Action::CloseChoice:
      model_.overlay = Overlay{};
      break;
    default:
      break;
  }
  return Step::Continue;
}

DialogSession::Step DialogSession::HandleInput(const KeyAction& action) {
  if (EditLine(model_.input, action)) return Step::Continue;
  if (action.action == Action::CloseChoice) model_.overlay = Overlay{};
  if (action.action != Action::MakeFolder) return Step::Continue;
  const file_dialog::SubmitOutcome outcome = model_.MakeFolder();
  // A refusal is said in the line's box, which stays.
  if (outcome.kind == file_dialog::SubmitOutcome::Kind::Refused) return Step::Continue;
  return Take(outcome, false);
}

void DialogSession::Sort(SortKey key) {
  const std::string word(KeyWord(key));
  // Only a look-up of every entry takes long enough to show how far it is.
  bool stopped = false;
  auto progress = [&](std::size_t done, std::size_t total) {
    model_.message =
        "Sorting by " + word + ": " + CountText(done, total) + " looked up (Esc stops)";
    Draw();
    while (std::optional<TerminalInput> input = ReadTerminalInput()) {
      if (StopsTheWork(*input)) stopped = true;
    }
    return !stopped;
  };
  if (!model_.SortBy(key, progress)) {
    model_.message = "Sorting by " + word + " stopped; the order is as it was.";
    return;
  }
  const file_dialog::SortOrder order = model_.browser().sort_order();
  model_.message = "By " + word + (order.descending ? ", falling" : ", rising");
}

void DialogSession::UpdateDetailsLine() {
  // Hidden, it is not looked up: each move would cost a stat and an owner's
  // look-up for nothing.
  if (!model_.details_on) {
    details_folder_.clear();
    model_.details_line.clear();
    return;
  }
  const file_dialog::FolderBrowser& browser = model_.browser();
  const file_dialog::FolderBrowser::RowKey key = browser.KeyOf(model_.selected());
  if (browser.folder() == details_folder_ && key.group == details_key_.group &&
      key.entry == details_key_.entry && browser.reading() == details_while_reading_) {
    return;
  }
  details_folder_ = browser.folder();
  details_key_ = key;
  details_while_reading_ = browser.reading();
  model_.details_line.clear();
  if (key.group == 0 || browser.row_count() == 0 || browser.reading()) return;
  model_.details_line = FullDetailsText(browser.FullDetailsOf(model_.selected()),
                                        browser.row(model_.selected()).name);
}

DialogSession::Step DialogSession::HandleMouse(const MouseEvent& event) {
  const Hit hit = HitTest(model_, layout_, event.row, event.col);
  switch (event.kind) {
    case MouseEvent::Kind::WheelUp:
    case MouseEvent::Kind::WheelDown: {
      // As in any list: the wheel looks further, it does not choose.
      constexpr std::ptrdiff_t kWheelLines = 3;
      const std::ptrdiff_t step =
          event.kind == MouseEvent::Kind::WheelUp ? -kWheelLines : kWheelLines;
      if (model_.overlay.kind == Overlay::Kind::None && InList(layout_, event.row, event.col)) {
        model_.Scroll(step, static_cast<std::size_t>(std::max(1, layout_.list_rows)));
      }
      return Step::Continue;
    }
    case MouseEvent::Kind::Press:
      // A button shows it is held; the release on it acts.
      model_.pressed = ButtonAt(hit);
      return Step::Continue;
    case MouseEvent::Kind::Release: {
      const Pressed held = std::exchange(model_.pressed, Pressed::None);
      if (held != Pressed::None) return ButtonAt(hit) == held ? PressButton(held) : Step::Continue;
      return Click(hit);
    }
    case MouseEvent::Kind::Click:
      if (const Pressed button = ButtonAt(hit); button != Pressed::None) return PressButton(button);
      return Click(hit);
  }
  return Step::Continue;
}

DialogSession::Step DialogSession::PressButton(Pressed button) {
  switch (button) {
    case Pressed::Ok:
      return PressOk();
    case Pressed::Cancel:
      return Step::Cancelled;
    case Pressed::NewFolder:
      model_.StartNewFolder();
      return Step::Continue;
    case Pressed::Yes:
      if (model_.overlay.kind == Overlay::Kind::Message) {
        model_.overlay = Overlay{};
        return Step::Continue;
      }
      if (model_.overlay.kind == Overlay::Kind::Input) {
        return HandleInput({Action::MakeFolder, 0});
      }
      return Answer(true);
    case Pressed::No:
      if (model_.overlay.kind == Overlay::Kind::Input) {
        model_.overlay = Overlay{};
        return Step::Continue;
      }
      return Answer(false);
    case Pressed::None:
      break;
  }
  return Step::Continue;
}

DialogSession::Step DialogSession::Click(const Hit& hit) {
  const bool twice =
      model_.Click(hit.kind == Hit::Kind::Row ? std::optional<std::size_t>(hit.row) : std::nullopt,
                   Clock::now());
  switch (hit.kind) {
    case Hit::Kind::Row:
      if (model_.filtering) model_.KeepFilter();
      SetFocus(Focus::List);
      SelectRow(hit.row);
      if (twice) return Take(model_.ActivateSelected(), false);
      break;
    case Hit::Kind::Heading:
      Sort(hit.sort_key);
      break;
    case Hit::Kind::FolderLine:
      model_.OpenPlaces();
      break;
    case Hit::Kind::Field:
      SetFocus(Focus::Field);
      model_.field.MoveTo(FieldOffsetAt(model_.field.text(), model_.field.cursor(),
                                        layout_.input_width - 2, hit.col));
      break;
    case Hit::Kind::Types:
      SetFocus(Focus::Types);
      model_.OpenTypes();
      break;
    case Hit::Kind::Choice:
      model_.overlay.choice.selected = hit.row;
      return Take(model_.Choose(), false);
    case Hit::Kind::Outside:
      model_.overlay = Overlay{};
      break;
    default:
      break;
  }
  return Step::Continue;
}

}  // namespace terminal_dialog
