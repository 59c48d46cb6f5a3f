#include "terminal_dialog/model/dialog_model.h"

#include <algorithm>
#include <array>
#include <utility>

#include "file_dialog/rules/home_folder.h"
#include "file_dialog/rules/name_resolution.h"
#include "text/ascii_case.h"
#include "text/name_display.h"

namespace terminal_dialog {
namespace {

using file_dialog::SubmitOutcome;

constexpr auto kDoubleClick = std::chrono::milliseconds(400);
constexpr auto kJumpPause = std::chrono::milliseconds(1000);
constexpr auto kWatchInterval = std::chrono::milliseconds(1000);
// An answer quicker than this comes unseen; a slower one is said to be awaited.
constexpr auto kAwaitedShownAfter = std::chrono::milliseconds(300);
constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);
constexpr std::array kFocusOrder{Focus::Field, Focus::Types, Focus::Ok, Focus::Cancel, Focus::List};

}  // namespace

DialogModel::DialogModel(file_dialog::FileDialogRequest request, file_dialog::FolderReading reading)
    : browser_(std::move(request), std::move(reading)), home_(file_dialog::HomeFolder()) {
  // The name handed in stands for itself, as one picked in the list does.
  field_.SetText(file_dialog::FieldTextFor(browser_.initial_field_text()), true);
  // No longer name could give a path that fits, and a paste stays cheap.
  field_.set_limit(browser_.request().path_limit);
  input_.set_limit(browser_.request().path_limit);
  start_folder_ = browser_.folder();
  history_.Visit(browser_.folder());
}

void DialogModel::Use(const RunSettings& settings) {
  details_on_ = settings.details_on;
  earlier_ = settings.earlier;
  browser_.SetSortOrder(settings.sort);
}

RunSettings DialogModel::settings() const { return {browser_.sort_order(), details_on_, earlier_}; }

Place DialogModel::key_place() const {
  switch (overlay_.kind) {
    case Overlay::Kind::Question:
      return Place::Question;
    case Overlay::Kind::Message:
      return Place::Message;
    case Overlay::Kind::Choice:
      return Place::Choice;
    case Overlay::Kind::Input:
      return Place::Input;
    case Overlay::Kind::None:
      break;
  }
  if (filtering_) return Place::Filter;
  switch (focus_) {
    case Focus::List:
      return Place::List;
    case Focus::Field:
      return Place::Field;
    case Focus::Types:
      return Place::Types;
    case Focus::Ok:
    case Focus::Cancel:
      break;
  }
  return Place::Buttons;
}

void DialogModel::Select(std::size_t row) {
  const std::size_t rows = browser_.row_count();
  selected_ = rows == 0 ? 0 : std::min(row, rows - 1);
  MarkPlaced();
}

void DialogModel::MarkPlaced() {
  placed_ = true;
  follows_ = true;
  came_from_.clear();
}

void DialogModel::MoveSelection(std::ptrdiff_t delta) {
  const std::ptrdiff_t target = static_cast<std::ptrdiff_t>(selected_) + delta;
  Select(target < 0 ? 0 : static_cast<std::size_t>(target));
}

void DialogModel::Scroll(std::ptrdiff_t lines, std::size_t shown) {
  const std::size_t rows = browser_.row_count();
  const std::size_t last_top = rows > shown ? rows - shown : 0;
  const std::ptrdiff_t target = static_cast<std::ptrdiff_t>(top_) + lines;
  top_ = target < 0 ? 0 : std::min(static_cast<std::size_t>(target), last_top);
  follows_ = false;
}

bool DialogModel::JumpToPrefix(std::string_view prefix) {
  const std::optional<std::size_t> row = browser_.FindPrefix(prefix, selected_);
  if (row) Select(*row);
  return row.has_value();
}

void DialogModel::TypeAhead(std::string_view typed, Clock::time_point now) {
  if (now - last_jump_ > kJumpPause) jump_prefix_.clear();
  last_jump_ = now;
  jump_prefix_ += typed;
  // A longer prefix that still fits the selected name keeps it.
  if (jump_prefix_.size() > typed.size() && browser_.row_count() > 0 &&
      text::StartsWithIgnoringAsciiCase(browser_.row(selected_).name, jump_prefix_)) {
    return;
  }
  if (!JumpToPrefix(jump_prefix_)) {
    jump_prefix_ = typed;
    JumpToPrefix(jump_prefix_);
  }
}

bool DialogModel::Click(std::optional<std::size_t> row, Clock::time_point now) {
  const bool twice = row && *row == last_click_row_ && now - last_click_ < kDoubleClick;
  last_click_ = now;
  last_click_row_ = row && !twice ? *row : kNoRow;
  return twice;
}

bool DialogModel::FolderWatchDue(Clock::time_point now) {
  if (now - last_watch_ < kWatchInterval) return false;
  last_watch_ = now;
  return true;
}

void DialogModel::SetFocus(Focus focus) {
  // Coming back to the field selects its text, so that typing replaces it.
  if (focus == Focus::Field && focus_ != Focus::Field) field_.SetText(field_.text(), true);
  focus_ = focus;
}

void DialogModel::MoveFocus(int step) {
  std::size_t at = 0;
  while (at < kFocusOrder.size() && kFocusOrder[at] != focus_) ++at;
  const std::size_t size = kFocusOrder.size();
  SetFocus(
      kFocusOrder[(at + size + static_cast<std::size_t>(step + static_cast<int>(size))) % size]);
}

void DialogModel::ScrollTo(std::size_t top) { top_ = top; }

void DialogModel::ShowMessage(std::string text) { message_ = std::move(text); }

void DialogModel::ClearMessage() { message_.clear(); }

std::optional<std::size_t> NextStartingWith(const std::vector<std::string>& names,
                                            std::string_view typed, std::size_t from) {
  if (typed.empty()) return std::nullopt;
  for (std::size_t step = 1; step <= names.size(); ++step) {
    const std::size_t at = (from + step) % names.size();
    if (text::StartsWithIgnoringAsciiCase(names[at], typed)) return at;
  }
  return std::nullopt;
}

void DialogModel::ShowBox(Overlay overlay) {
  overlay_ = std::move(overlay);
  covered_.reset();
}

void DialogModel::OpenMessageBox(std::string text) {
  ShowBox(Overlay::Of(Overlay::Kind::Message, std::move(text), false));
}

void DialogModel::OpenKeysHelp(std::string text) {
  if (overlay_.kind != Overlay::Kind::None) covered_ = std::move(overlay_);
  overlay_ = Overlay::Of(Overlay::Kind::Message, std::move(text), false);
  overlay_.keys_help = true;
}

void DialogModel::ScrollMessageTo(std::size_t first_line) { overlay_.first_line = first_line; }

void DialogModel::AskToReplace(std::string path, std::string question) {
  overwrite_path_ = std::move(path);
  ShowBox(Overlay::Of(Overlay::Kind::Question, std::move(question), false));
}

void DialogModel::FocusOtherAnswer() { overlay_.yes_focused = !overlay_.yes_focused; }

void DialogModel::CloseOverlay() {
  overlay_ = covered_.value_or(Overlay{});
  covered_.reset();
}

Overlay* DialogModel::NewFolderBox() {
  if (overlay_.kind == Overlay::Kind::Input) return &overlay_;
  if (covered_ && covered_->kind == Overlay::Kind::Input) return &*covered_;
  return nullptr;
}

void DialogModel::SelectChoiceLine(std::size_t line) {
  const std::vector<std::string>& lines = overlay_.choice.lines;
  overlay_.choice.selected = std::min(line, lines.empty() ? 0 : lines.size() - 1);
}

void DialogModel::PutInField(std::string_view text) { field_.SetText(text, true); }

void DialogModel::ClearField() { field_.Clear(); }

void DialogModel::SelectFieldText() { field_.SetText(field_.text(), true); }

void DialogModel::PlaceFieldCursor(std::size_t offset) { field_.MoveTo(offset); }

LineEdit& DialogModel::TypedLine() {
  if (overlay_.kind == Overlay::Kind::Input) return input_;
  return filtering_ ? filter_ : field_;
}

void DialogModel::TypeInLine(std::string_view bytes) {
  LineEdit& line = TypedLine();
  const std::string before = &line == &filter_ ? filter_.text() : std::string();
  if (!line.Insert(bytes)) {
    message_ = std::string(&line == &field_ ? "The file name" : "The name") + " can take at most " +
               std::to_string(line.limit()) + " bytes; the rest was not typed.";
  }
  if (&line == &filter_ && filter_.text() != before) FilterChanged();
}

void DialogModel::PasteInLine(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n");
  TypeInLine(text.substr(0, end));
  if (!message_.empty() || end == std::string_view::npos) return;
  if (text.find_first_not_of("\r\n", end) != std::string_view::npos) {
    message_ = "Only the first line of the paste was typed; the rest was not.";
  }
}

void DialogModel::EditLine(void (LineEdit::*edit)()) {
  LineEdit& line = TypedLine();
  const std::string before = &line == &filter_ ? filter_.text() : std::string();
  (line.*edit)();
  if (&line == &filter_ && filter_.text() != before) FilterChanged();
}

void DialogModel::SetMouseOn(bool on) { mouse_on_ = on; }

void DialogModel::ShowDetails(bool on) { details_on_ = on; }

void DialogModel::SetDetailsLine(std::string text) { details_line_ = std::move(text); }

void DialogModel::HoldButton(Pressed button) { pressed_ = button; }

Pressed DialogModel::LetGoOfButton() { return std::exchange(pressed_, Pressed::None); }

SubmitOutcome DialogModel::ActivateSelected() {
  if (browser_.row_count() == 0) return {};
  if (browser_.row(selected_).is_parent) {
    if (GoUp()) return {SubmitOutcome::Kind::FolderOpened, {}, {}};
    return {SubmitOutcome::Kind::Refused, {}, browser_.notice()};
  }
  return Await(browser_.Activate(selected_, AnswerTo({})));
}

SubmitOutcome DialogModel::Submit(std::string_view typed) {
  const std::string expanded = file_dialog::ExpandHome(typed, home_);
  return Await(browser_.Submit(expanded, AnswerTo(std::string(typed))));
}

SubmitOutcome DialogModel::PressOk() {
  // As on the platform: Enter on an empty field takes nothing from the list.
  if (field_.text().empty()) return focus_ == Focus::List ? ActivateSelected() : SubmitOutcome{};
  return Submit(field_.text());
}

SubmitOutcome DialogModel::ConfirmOverwrite() {
  return Await(browser_.ConfirmOverwrite(overwrite_path_, AnswerTo({})));
}

bool DialogModel::CompleteField() {
  const std::string typed = field_.text();
  // "~/" completes in the home folder, as Enter takes it, and stays "~/".
  const std::string expanded = file_dialog::ExpandHome(typed, home_);
  const std::string home_part =
      expanded == typed ? "" : expanded.substr(0, expanded.size() - (typed.size() - 1));
  auto as_typed = [home_part](file_dialog::Completion completion) {
    if (!home_part.empty() && completion.text.starts_with(home_part)) {
      completion.text = "~" + completion.text.substr(home_part.size());
    }
    return completion;
  };
  file_dialog::Asked<file_dialog::Completion> asked = browser_.Complete(
      expanded, [this, typed, as_typed](const file_dialog::Completion& completion) {
        EndAwaited();
        // Typing went on meanwhile: the answer is for a text no longer there.
        if (field_.text() == typed) TakeCompletion(as_typed(completion));
      });
  if (asked.now) return TakeCompletion(as_typed(*asked.now));
  Awaits(std::move(asked.ticket), asked.about);
  return true;
}

bool DialogModel::TakeCompletion(const file_dialog::Completion& completion) {
  if (completion.text != field_.text()) {
    field_.SetText(completion.text, false);
    return true;
  }
  if (completion.count < 2 || fits_shown_for_ == field_.text()) return false;
  fits_shown_for_ = field_.text();
  message_ = file_dialog::CompletionMessage(completion, field_.text());
  return true;
}

SubmitOutcome DialogModel::Await(file_dialog::Asked<SubmitOutcome> asked) {
  if (asked.now) return Placed(std::move(*asked.now));
  Awaits(std::move(asked.ticket), asked.about);
  return {};
}

void DialogModel::Awaits(file_dialog::LookUps::Ticket ticket, std::string_view about) {
  EndAwaited();
  awaited_ = std::move(ticket);
  awaited_name_ = text::DisplayName(about).text;
}

file_dialog::FolderBrowser::Answered DialogModel::AnswerTo(std::string submitted) {
  return [this, submitted = std::move(submitted)](const SubmitOutcome& outcome) {
    EndAwaited();
    const SubmitOutcome placed = Placed(outcome);
    if (answered_) answered_(placed, !submitted.empty() && field_.text() == submitted);
  };
}

bool DialogModel::ShowAwaited() {
  if (!awaiting()) return false;
  std::string said;
  if (awaited_.stalled()) {
    said = awaited_name_ + " does not answer.";
  } else if (awaited_.waited() >= kAwaitedShownAfter) {
    said = "Looking up " + awaited_name_ + "...";
  }
  if (said.empty() || message_ == said) return false;
  message_ = awaited_message_ = std::move(said);
  return true;
}

void DialogModel::AbandonAwaited() { EndAwaited(); }

void DialogModel::EndAwaited() {
  awaited_ = {};
  if (!awaited_message_.empty() && message_ == awaited_message_) message_.clear();
  awaited_message_.clear();
}

bool DialogModel::GoUp() {
  const std::string& folder = browser_.folder();
  const std::string came_from(file_dialog::LastPart(folder.substr(0, folder.size() - 1)));
  if (!browser_.GoUp()) {
    KeepInside();
    return false;
  }
  Unplaced();
  Visited();
  if (std::optional<std::size_t> row = browser_.FindFolder(came_from)) {
    Select(*row);
  } else if (browser_.reading()) {
    came_from_ = came_from;
  }
  return true;
}

bool DialogModel::TakeRead() {
  const std::string folder = browser_.folder();
  const bool was_reading = browser_.reading();
  const file_dialog::FolderBrowser::RowKey key = browser_.KeyOf(selected_);
  if (!browser_.TakeRead()) return false;
  if (browser_.folder() != folder) {
    Unplaced();
    Visited();
  } else if (placed_) {
    const std::size_t was = selected_;
    selected_ = browser_.RowOf(key);
    // Rows that came before it push the lines shown down with it.
    if (selected_ > was) top_ += selected_ - was;
  }
  if (!came_from_.empty() && !browser_.reading()) {
    if (std::optional<std::size_t> row = browser_.FindFolder(came_from_)) Select(*row);
    came_from_.clear();
  }
  if (was_reading && !browser_.reading() && !browser_.notice().empty()) {
    message_ = browser_.notice();
  }
  KeepInside();
  return true;
}

void DialogModel::OutOfMemory() {
  browser_.ForgetListing();
  Unplaced();
  top_ = 0;
  message_ = browser_.notice();
}

void DialogModel::Refresh() {
  const std::string before = browser_.folder();
  file_dialog::Asked<std::string> asked =
      browser_.Refresh([this, before](const std::optional<std::string>& said) {
        EndAwaited();
        if (said) Refreshed(before, *said);
      });
  Awaits(std::move(asked.ticket), asked.about);
}

void DialogModel::Refreshed(const std::string& before, const std::string& said) {
  if (browser_.folder() != before) {
    Unplaced();
    Visited();
  }
  KeepInside();
  message_ = said;
}

void DialogModel::SetFilterIndex(std::size_t index) {
  if (index >= browser_.request().filters.size()) return;
  browser_.SetFilterIndex(index);
  Unplaced();
}

void DialogModel::SetShowHidden(bool show) {
  browser_.SetShowHidden(show);
  KeepInside();
}

SubmitOutcome DialogModel::Placed(SubmitOutcome outcome) {
  if (outcome.kind == SubmitOutcome::Kind::FolderOpened ||
      outcome.kind == SubmitOutcome::Kind::FilterChanged) {
    Unplaced();
  }
  if (outcome.kind == SubmitOutcome::Kind::FolderOpened) Visited();
  if (outcome.kind == SubmitOutcome::Kind::Confirmed) earlier_.Add(outcome.path);
  KeepInside();
  return outcome;
}

void DialogModel::KeepInside() {
  const std::size_t rows = browser_.row_count();
  selected_ = rows == 0 ? 0 : std::min(selected_, rows - 1);
}

void DialogModel::Unplaced() {
  selected_ = 0;
  top_ = 0;
  placed_ = false;
  follows_ = true;
  came_from_.clear();
}

}  // namespace terminal_dialog
