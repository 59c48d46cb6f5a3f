#include "line_dialog/line_session.h"

#include <algorithm>
#include <charconv>

#include "text/ascii_case.h"
#include "text/name_display.h"

namespace line_dialog {
namespace {

// What a line may hold when the request sets no path limit.
constexpr std::size_t kLongestLine = 4096;
// An answer quicker than this comes unseen; a slower one is said to be awaited.
constexpr auto kAwaitedShownAfter = std::chrono::milliseconds(300);
constexpr auto kAwaitedTick = std::chrono::milliseconds(50);

std::string Shown(std::string_view name) { return text::DisplayName(name).text; }

std::string RowText(const file_dialog::ListEntry& entry) {
  if (entry.is_parent) return "../";
  return Shown(entry.name) + (entry.is_folder ? "/" : "");
}

bool IsAnswer(std::string_view line, std::string_view letter, std::string_view word) {
  return text::EqualIgnoringAsciiCase(line, letter) || text::EqualIgnoringAsciiCase(line, word);
}

}  // namespace

LineSession::LineSession(LinePort& port, file_dialog::FolderBrowser& browser, std::string reason)
    : port_(port), browser_(browser), reason_(std::move(reason)) {}

std::optional<std::string> LineSession::Run() {
  if (!ShowStart()) return std::nullopt;
  for (;;) {
    const std::optional<LineInput> line = Ask("File name: ");
    if (!line) return std::nullopt;
    const Step step = Handle(*line);
    if (failed_ || step == Step::Cancelled) return std::nullopt;
    if (step == Step::Confirmed) return confirmed_;
  }
}

bool LineSession::ShowStart() {
  const bool save = browser_.request().kind == file_dialog::DialogKind::Save;
  Say(std::string(save ? "Save As" : "Open") + ", line by line: " + reason_ + ".");
  ShowFolder();
  ShowType();
  if (!browser_.initial_field_text().empty()) {
    Say("Name given: " + Shown(browser_.initial_field_text()));
  }
  Say("Enter a file name; ? lists the names, = the types, an empty line cancels.");
  return !failed_;
}

std::optional<LineInput> LineSession::Ask(std::string_view prompt) {
  if (!port_.Write(prompt)) {
    failed_ = true;
    return std::nullopt;
  }
  const std::size_t limit = browser_.request().path_limit;
  LineInput line = port_.ReadLine(limit == 0 ? kLongestLine : limit);
  if (line.kind == LineInput::Kind::Line) return line;
  // The cursor is still after the prompt.
  Say("");
  if (line.kind == LineInput::Kind::Failed) {
    Say("filedlg: cannot read the terminal: " + line.text + "; the dialog is cancelled.");
  }
  return std::nullopt;
}

LineSession::Step LineSession::Handle(const LineInput& line) {
  const bool going_on = listing_;
  listing_ = false;
  const std::string& typed = line.text;
  if (line.too_long) {
    Say("The file name can take at most " + std::to_string(typed.size()) +
        " bytes; this one was not taken.");
    return Step::Continue;
  }
  if (typed.empty()) return Step::Cancelled;
  if (typed == "?") {
    if (!going_on) next_row_ = 0;
    ListNames();
    return Step::Continue;
  }
  if (typed.front() == '=') {
    ListOrChooseType(std::string_view(typed).substr(1));
    return Step::Continue;
  }
  return Decide([this, &typed](file_dialog::FolderBrowser::Answered answered) {
    return browser_.Submit(typed, std::move(answered));
  });
}

LineSession::Step LineSession::Decide(const Question& question) {
  std::optional<file_dialog::SubmitOutcome> came;
  file_dialog::Asked<file_dialog::SubmitOutcome> asked =
      question([&came](const file_dialog::SubmitOutcome& outcome) { came = outcome; });
  if (asked.now) return Take(*asked.now);
  file_dialog::LookUps& look_ups = browser_.look_ups();
  bool said = false, said_stalled = false;
  while (!came) {
    if (!said_stalled && asked.ticket.stalled()) {
      Say(Shown(asked.about) + " does not answer.");
      said = said_stalled = true;
    } else if (!said && asked.ticket.waited() >= kAwaitedShownAfter) {
      Say("Looking up " + Shown(asked.about) + "...");
      said = true;
    }
    if (std::optional<Step> ended = WaitForAnswer(asked.about)) return *ended;
    look_ups.Deliver();
  }
  return Take(*came);
}

std::optional<LineSession::Step> LineSession::WaitForAnswer(const std::string& about) {
  if (failed_) return Step::Cancelled;
  const std::optional<LineInput> ended = port_.WaitFor(browser_.look_ups().wake_fd(), kAwaitedTick);
  if (!ended) return std::nullopt;
  if (ended->kind == LineInput::Kind::Failed) {
    Say("filedlg: cannot read the terminal: " + ended->text + "; the dialog is cancelled.");
  } else {
    Say("The look-up of " + Shown(about) + " was given up; the dialog is cancelled.");
  }
  return Step::Cancelled;
}

LineSession::Step LineSession::Take(const file_dialog::SubmitOutcome& outcome) {
  using Kind = file_dialog::SubmitOutcome::Kind;
  switch (outcome.kind) {
    case Kind::Stay:
      break;
    case Kind::FolderOpened:
      ShowFolder();
      break;
    case Kind::FilterChanged:
      // A typed pattern may have opened another folder as well.
      if (browser_.folder() != shown_folder_) ShowFolder();
      ShowType();
      break;
    case Kind::Refused:
      Say(outcome.message);
      break;
    case Kind::AskOverwrite:
      return AskToReplace(outcome);
    case Kind::Confirmed:
      confirmed_ = outcome.path;
      return Step::Confirmed;
  }
  return Step::Continue;
}

LineSession::Step LineSession::AskToReplace(const file_dialog::SubmitOutcome& question) {
  std::string prompt = question.message + " [y/N] ";
  for (;;) {
    const std::optional<LineInput> answer = Ask(prompt);
    if (!answer) return Step::Cancelled;
    if (IsAnswer(answer->text, "y", "yes")) {
      return Decide([this, &question](file_dialog::FolderBrowser::Answered answered) {
        return browser_.ConfirmOverwrite(question.path, std::move(answered));
      });
    }
    if (answer->text.empty() || IsAnswer(answer->text, "n", "no")) return Step::Continue;
    prompt = "Answer y or n: ";
  }
}

void LineSession::ListNames() {
  const std::size_t rows = browser_.row_count();
  if (next_row_ >= rows) next_row_ = 0;
  const std::size_t end = std::min(rows, next_row_ + port_.page_rows());
  for (std::size_t row = next_row_; row < end; ++row) Say("  " + RowText(browser_.row(row)));
  if (rows == 0 || (rows == 1 && browser_.row(0).is_parent)) {
    Say("Nothing here matches " + Shown(browser_.active_patterns()) + ".");
  } else if (end < rows) {
    Say("  (" + std::to_string(end) + " of " + std::to_string(rows) + "; ? shows the next)");
    listing_ = true;
  }
  next_row_ = end;
}

void LineSession::ListOrChooseType(std::string_view choice) {
  const auto& filters = browser_.request().filters;
  if (filters.empty()) {
    Say("This dialog has no types to choose from.");
    return;
  }
  if (choice.empty()) {
    for (std::size_t i = 0; i < filters.size(); ++i) {
      Say("  =" + std::to_string(i + 1) + " " + Shown(filters[i].label) +
          (i == browser_.filter_index() ? "  (chosen)" : ""));
    }
    return;
  }
  std::size_t number = 0;
  const auto [end, error] = std::from_chars(choice.data(), choice.data() + choice.size(), number);
  if (error != std::errc() || end != choice.data() + choice.size() || number == 0 ||
      number > filters.size()) {
    Say("There is no type =" + Shown(choice) + "; = lists them. A name that starts with = is" +
        " typed as ./=" + Shown(choice) + ".");
    return;
  }
  browser_.SetFilterIndex(number - 1);
  next_row_ = 0;
  ShowType();
}

void LineSession::ShowFolder() {
  shown_folder_ = browser_.folder();
  Say("Look in: " + Shown(shown_folder_));
  if (!browser_.notice().empty()) Say(browser_.notice());
  next_row_ = 0;
}

void LineSession::ShowType() {
  const auto& filters = browser_.request().filters;
  const std::string& active = browser_.active_patterns();
  if (!filters.empty() && active == filters[browser_.filter_index()].patterns) {
    Say("Files of type: " + Shown(filters[browser_.filter_index()].label));
  } else {
    Say("Files of type: " + Shown(active) + " (typed; = lists the types)");
  }
}

void LineSession::Say(std::string_view line) {
  if (failed_) return;
  std::string out(line);
  out += "\r\n";
  if (!port_.Write(out)) failed_ = true;
}

}  // namespace line_dialog
