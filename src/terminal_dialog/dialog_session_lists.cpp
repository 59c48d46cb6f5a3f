// The session's ways with what is drawn over the list or beside it: the
// filter line, the drop-downs, a new folder's name, the order with its
// progress, the details line and the mouse.
#include <algorithm>
#include <limits>
#include <vector>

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

// How long a sort's look-ups go on before the message line counts them.
constexpr auto kCountAfter = std::chrono::milliseconds(100);

}  // namespace

// The filter line.

DialogSession::Step DialogSession::KeepFilter(char32_t) {
  model_.KeepFilter();
  SelectRow(model_.selected());
  return Step::Continue;
}

DialogSession::Step DialogSession::EndFilter(char32_t) {
  model_.EndFilter();
  return Step::Continue;
}

// The type box, by letters.

DialogSession::Step DialogSession::TypeByLetter(char32_t typed) {
  std::vector<std::string> labels;
  for (const file_dialog::FileFilter& type : model_.browser().request().filters) {
    labels.push_back(type.label);
  }
  const std::size_t at = model_.browser().filter_index();
  if (const std::optional<std::size_t> next = NextStartingWith(labels, TypedText(typed), at)) {
    ChangeType(static_cast<std::ptrdiff_t>(*next) - static_cast<std::ptrdiff_t>(at));
  }
  return Step::Continue;
}

// A drop-down list.

DialogSession::Step DialogSession::ChoiceUp(char32_t) {
  const std::size_t selected = model_.overlay().choice.selected;
  model_.SelectChoiceLine(selected > 0 ? selected - 1 : 0);
  return Step::Continue;
}

DialogSession::Step DialogSession::ChoiceDown(char32_t) {
  model_.SelectChoiceLine(model_.overlay().choice.selected + 1);
  return Step::Continue;
}

DialogSession::Step DialogSession::ChoiceFirst(char32_t) {
  model_.SelectChoiceLine(0);
  return Step::Continue;
}

DialogSession::Step DialogSession::ChoiceLast(char32_t) {
  model_.SelectChoiceLine(std::numeric_limits<std::size_t>::max());  // held to the last
  return Step::Continue;
}

DialogSession::Step DialogSession::ChoiceByLetter(char32_t typed) {
  const Choice& choice = model_.overlay().choice;
  // A place's line as read: without the indent that shows its depth.
  std::vector<std::string> names;
  names.reserve(choice.lines.size());
  for (const std::string& line : choice.lines) {
    const std::size_t start = line.find_first_not_of(' ');
    names.push_back(start == std::string::npos ? std::string() : line.substr(start));
  }
  if (const std::optional<std::size_t> next =
          NextStartingWith(names, TypedText(typed), choice.selected)) {
    model_.SelectChoiceLine(*next);
  }
  return Step::Continue;
}

DialogSession::Step DialogSession::Choose(char32_t) { return Take(model_.Choose(), false); }

DialogSession::Step DialogSession::CloseChoice(char32_t) {
  // A new folder's box closed while its making is awaited: nobody wants it.
  if (model_.overlay().kind == Overlay::Kind::Input && model_.awaiting()) model_.AbandonAwaited();
  model_.CloseOverlay();
  return Step::Continue;
}

// The line for a new folder's name.

DialogSession::Step DialogSession::MakeFolder(char32_t) {
  const file_dialog::SubmitOutcome outcome = model_.MakeFolder();
  // A refusal is said in the line's box, which stays.
  if (outcome.kind == file_dialog::SubmitOutcome::Kind::Refused) return Step::Continue;
  return Take(outcome, false);
}

// A message over the dialog.

DialogSession::Step DialogSession::CloseMessage(char32_t) {
  model_.CloseOverlay();
  return Step::Continue;
}

DialogSession::MessageScroll DialogSession::MessageScrolling() const {
  const MessageLines lines = MessageLinesFor(model_, layout_);
  return {std::min(model_.overlay().first_line, lines.last_first), lines.last_first,
          std::max<std::size_t>(1, lines.shown - 1)};
}

DialogSession::Step DialogSession::ScrollMessageTo(std::size_t first_line) {
  model_.ScrollMessageTo(first_line);
  return Step::Continue;
}

DialogSession::Step DialogSession::ScrollUp(char32_t) {
  const MessageScroll scroll = MessageScrolling();
  return ScrollMessageTo(scroll.first > 0 ? scroll.first - 1 : 0);
}

DialogSession::Step DialogSession::ScrollDown(char32_t) {
  const MessageScroll scroll = MessageScrolling();
  return ScrollMessageTo(std::min(scroll.first + 1, scroll.last));
}

DialogSession::Step DialogSession::ScrollPageUp(char32_t) {
  const MessageScroll scroll = MessageScrolling();
  return ScrollMessageTo(scroll.first - std::min(scroll.first, scroll.page));
}

DialogSession::Step DialogSession::ScrollPageDown(char32_t) {
  const MessageScroll scroll = MessageScrolling();
  return ScrollMessageTo(std::min(scroll.first + scroll.page, scroll.last));
}

DialogSession::Step DialogSession::ScrollHome(char32_t) { return ScrollMessageTo(0); }

DialogSession::Step DialogSession::ScrollEnd(char32_t) {
  return ScrollMessageTo(MessageScrolling().last);
}

void DialogSession::Sort(SortKey key) {
  const std::string word(KeyWord(key));
  model_.SortLater(key, [this, word](bool sorted) {
    if (!sorted) {
      model_.ShowMessage("Sorting by " + word + " stopped; the order is as it was.");
      return;
    }
    const file_dialog::SortOrder order = model_.browser().sort_order();
    model_.ShowMessage("By " + word + (order.descending ? ", falling" : ", rising"));
  });
}

void DialogSession::ShowSorting() {
  const std::optional<file_dialog::FolderRows::SortProgress> sorting = model_.browser().sorting();
  // Only a look-up that takes a while is counted: sooner, it would flicker.
  if (!sorting || sorting->waited < kCountAfter) return;
  model_.ShowMessage("Sorting by " + std::string(KeyWord(sorting->order.key)) + ": " +
                     CountText(sorting->done, sorting->total) + " looked up (Esc stops)");
}

void DialogSession::UpdateDetailsLine() {
  // Hidden, it is not looked up: each move would cost a stat and an owner's
  // look-up for nothing.
  if (!model_.details_on()) {
    details_folder_.clear();
    details_asked_.Abandon();
    model_.SetDetailsLine({});
    return;
  }
  const file_dialog::FolderBrowser& browser = model_.browser();
  const file_dialog::FolderBrowser::RowKey key = browser.KeyOf(model_.selected());
  if (browser.folder() == details_folder_ && key.group == details_key_.group &&
      key.entry == details_key_.entry) {
    return;
  }
  details_folder_ = browser.folder();
  details_key_ = key;
  model_.SetDetailsLine({});
  details_asked_.Abandon();
  if (key.group == 0 || browser.row_count() == 0) return;
  const std::string name(browser.row(model_.selected()).name);
  // Asked for elsewhere: the line fills in when the answer comes.
  details_asked_ =
      browser.AskFullDetails(model_.selected(), [this, name](const file_dialog::FullDetails& full) {
        model_.SetDetailsLine(FullDetailsText(full, name));
      });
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
      if (model_.overlay().kind == Overlay::Kind::None && InList(layout_, event.row, event.col)) {
        model_.Scroll(step, static_cast<std::size_t>(std::max(1, layout_.list_rows)));
      }
      return Step::Continue;
    }
    case MouseEvent::Kind::Press:
      // A button shows it is held; the release on it acts.
      model_.HoldButton(ButtonAt(hit));
      return Step::Continue;
    case MouseEvent::Kind::Release: {
      const Pressed held = model_.LetGoOfButton();
      if (held != Pressed::None) return ButtonAt(hit) == held ? ClickButton(held) : Step::Continue;
      return Click(hit);
    }
    case MouseEvent::Kind::Click:
      if (const Pressed button = ButtonAt(hit); button != Pressed::None) return ClickButton(button);
      return Click(hit);
  }
  return Step::Continue;
}

DialogSession::Step DialogSession::ClickButton(Pressed button) {
  switch (button) {
    case Pressed::Ok:
      return SubmitField();
    case Pressed::Cancel:
      return Step::Cancelled;
    case Pressed::NewFolder:
      model_.StartNewFolder();
      return Step::Continue;
    case Pressed::Yes:
      if (model_.overlay().kind == Overlay::Kind::Message) return CloseMessage(0);
      if (model_.overlay().kind == Overlay::Kind::Input) return MakeFolder(0);
      return Reply(true);
    case Pressed::No:
      if (model_.overlay().kind == Overlay::Kind::Input) return CloseChoice(0);
      return Reply(false);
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
      if (model_.filtering()) model_.KeepFilter();
      model_.SetFocus(Focus::List);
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
      model_.SetFocus(Focus::Field);
      model_.PlaceFieldCursor(FieldOffsetAt(model_.field().text(), model_.field().cursor(),
                                            layout_.input_width - 2, hit.col));
      break;
    case Hit::Kind::Types:
      model_.SetFocus(Focus::Types);
      model_.OpenTypes();
      break;
    case Hit::Kind::Choice:
      model_.SelectChoiceLine(hit.row);
      return Take(model_.Choose(), false);
    case Hit::Kind::Outside:
      model_.CloseOverlay();
      break;
    default:
      break;
  }
  return Step::Continue;
}

}  // namespace terminal_dialog
