// Terminals without an alternate screen (the Linux console, a VT100): the
// dialog draws in the lines below the prompt, the console's text above it
// stays, and its lines come back cleared, with the program's next lines
// right below the prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/temp_folder.h"
#include "testing/terminal_check.h"

namespace {

using testing_support::ExpectTerminalRestored;
using testing_support::kBanner;
using testing_support::PtyKey;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::TempFolder;
using testing_support::TerminalModes;

constexpr int kRows = 24;

struct BelowPrompt {
  const char* term;
  int notes;  // lines typed before the dialog: the prompt low or at the bottom
};

std::string Label(const ::testing::TestParamInfo<BelowPrompt>& param) {
  return std::string(param.param.term) + "_" + std::to_string(param.param.notes) + "_lines";
}

class DialogBelowPrompt : public ::testing::TestWithParam<BelowPrompt> {
 protected:
  // More of the program's environment.
  virtual std::vector<std::string> Environment() const { return {}; }

  void SetUp() override {
    folder.File("prog.bas");
    PtyOptions options;
    options.term = GetParam().term;
    options.rows = kRows;
    options.directory = folder.path();
    options.arguments = {folder.path() + "/prog.bas"};
    for (const std::string& variable : Environment()) options.environment.push_back(variable);
    pty = std::make_unique<PtySession>(options);
    ASSERT_TRUE(pty->WaitForText(std::string(kBanner) + "\n>"));
    // Lines that are not commands stay on screen as the console's text.
    for (int note = 1; note <= GetParam().notes; ++note) TypeLine("note" + std::to_string(note));
    before = pty->Modes();
  }

  // Types a line once the prompt for it is there, and waits for the next.
  void TypeLine(const std::string& line) {
    pty->Type(line + "\r");
    ASSERT_TRUE(pty->WaitForText("> " + line + "\n>"));
  }

  // The last row that holds the text, or -1.
  int RowOf(const std::string& text) {
    for (int row = kRows - 1; row >= 0; --row) {
      if (pty->Row(row).find(text) != std::string::npos) return row;
    }
    return -1;
  }

  // LOAD at the prompt: the dialog comes up below it, and the line above
  // the prompt stays as it was.
  void OpenBelowThePrompt() {
    int prompt = kRows - 1;
    while (prompt > 0 && pty->Row(prompt).empty()) --prompt;
    above = pty->Row(prompt - 1);
    pty->Type("load\r");
    // The key row is drawn last.
    ASSERT_TRUE(
        pty->WaitUntil([&] { return pty->Row(kRows - 1).find("Esc:cancel") != std::string::npos; },
                       "the dialog drawn down to its key row"));
    ExpectDialogBelowThePrompt();
  }

  void ExpectDialogBelowThePrompt() {
    EXPECT_FALSE(pty->Modes().alternate_screen);
    const int prompt = RowOf("> load");
    ASSERT_GE(prompt, 1) << pty->Screen();
    EXPECT_EQ(pty->Row(prompt - 1), above) << pty->Screen();
    EXPECT_EQ(RowOf("Look in:"), prompt + 2) << pty->Screen();
    EXPECT_NE(pty->Row(kRows - 1).find("Esc:cancel"), std::string::npos) << pty->Screen();
  }

  // The dialog's lines are back and clear: what the program printed after
  // it follows the prompt, and nothing of the dialog is left.
  void ExpectLinesGivenBack(const std::vector<std::string>& printed) {
    ASSERT_TRUE(pty->WaitForText(printed.back() + "\n>\n>"));
    ExpectTerminalRestored(*pty, before);
    const int prompt = RowOf("> load");
    ASSERT_GE(prompt, 1) << pty->Screen();
    EXPECT_EQ(pty->Row(prompt - 1), above) << pty->Screen();
    for (std::size_t line = 0; line < printed.size(); ++line) {
      EXPECT_EQ(pty->Row(prompt + 1 + static_cast<int>(line)), printed[line]) << pty->Screen();
    }
    const std::string screen = pty->Screen();
    for (const char* leftover : {"File name:", "Look in:", "\u2502", "\u2500", "Esc:cancel"}) {
      EXPECT_EQ(screen.find(leftover), std::string::npos) << leftover << "\n" << screen;
    }
  }

  TempFolder folder;
  std::unique_ptr<PtySession> pty;
  TerminalModes before;
  std::string above;  // the row above the prompt when LOAD was typed
};

TEST_P(DialogBelowPrompt, KeepsTheTextAboveAndGivesItsLinesBackCleared) {
  OpenBelowThePrompt();
  pty->Press(PtyKey::Escape);
  ExpectLinesGivenBack({"cancel pressed"});

  OpenBelowThePrompt();
  pty->Press(PtyKey::Enter);
  ExpectLinesGivenBack({"CD = " + folder.path(), "FN = " + folder.path() + "/prog.bas"});

  // The whole screen scrolls again: no region is left behind.
  for (int line = 1; line <= kRows; ++line) TypeLine("after" + std::to_string(line));
  EXPECT_EQ(pty->Row(0).rfind("> after", 0), 0u) << pty->Screen();
}

// A new size or a stop takes the lines again where the prompt is then.
TEST_P(DialogBelowPrompt, ANewSizeKeepsTheDialogBelowThePrompt) {
  OpenBelowThePrompt();
  pty->Resize(kRows, 100);
  // The title is centred on the new width once the dialog is redrawn.
  ASSERT_TRUE(pty->WaitUntil(
      [&] {
        const auto title = pty->Find("Open");
        return title && title->second > 40 &&
               pty->Row(kRows - 1).find("Esc:cancel") != std::string::npos;
      },
      "the dialog redrawn at the new width"));
  ExpectDialogBelowThePrompt();
  pty->Ctrl('u');
  pty->Type("prog\r");
  ExpectLinesGivenBack({"CD = " + folder.path(), "FN = " + folder.path() + "/prog.bas"});
}

// In a terminal that keeps its rows the cursor stands in the field, where
// screen readers look, and no caret is drawn.
TEST_P(DialogBelowPrompt, TheCursorStandsInTheField) {
  OpenBelowThePrompt();
  pty->Press(PtyKey::Right);  // the name no longer selected: the caret after it
  const auto field = pty->Find("[prog.bas");
  ASSERT_TRUE(field.has_value()) << pty->Screen();
  const int caret = field->second + static_cast<int>(std::string("[prog.bas").size());
  EXPECT_TRUE(pty->WaitUntil(
      [&] {
        return pty->CursorAt() == std::pair{field->first, caret} && pty->Modes().cursor_visible;
      },
      "the cursor shown after the name"))
      << pty->CursorAt().first << "," << pty->CursorAt().second;
  EXPECT_FALSE(pty->LookAt(field->first, caret).reverse);
  pty->Press(PtyKey::Escape);
  ExpectLinesGivenBack({"cancel pressed"});
}

// Inside tmux, which rewraps every line to a new width.
class DialogBelowPromptInTmux : public DialogBelowPrompt {
 protected:
  std::vector<std::string> Environment() const override { return {"TMUX=/tmp/tmux-0/default,1,0"}; }
};

// The terminal's cursor waits hidden at the dialog's first cell, where a new
// size can find the region again; the place typed at is drawn in reverse.
TEST_P(DialogBelowPromptInTmux, DrawsTheCaretWhileTheCursorWaitsHidden) {
  OpenBelowThePrompt();
  pty->Press(PtyKey::Right);  // the name no longer selected: the caret after it
  const auto field = pty->Find("[prog.bas");
  ASSERT_TRUE(field.has_value()) << pty->Screen();
  const int caret = field->second + static_cast<int>(std::string("[prog.bas").size());
  EXPECT_TRUE(pty->WaitUntil([&] { return pty->LookAt(field->first, caret).reverse; },
                             "the caret drawn after the name"));
  EXPECT_FALSE(pty->LookAt(field->first, caret - 1).reverse);
  // A VT100 cannot hide its cursor (terminfo has no civis for it).
  EXPECT_EQ(pty->Modes().cursor_visible, std::string(GetParam().term) == "vt100");
  pty->Press(PtyKey::Escape);
  ExpectLinesGivenBack({"cancel pressed"});
}

// A terminal that stops answering where its cursor is: after a new size the
// region is taken again from the cursor down, at the screen's foot, and the
// text above is not written over, nor left with a piece of the dialog.
TEST_P(DialogBelowPrompt, ANewSizeUnansweredNeverWritesOverTheTextAbove) {
  int last = kRows - 1;
  while (last > 0 && pty->Row(last).empty()) --last;
  std::vector<std::string> text;  // down to the prompt's line
  for (int row = 0; row <= last; ++row) text.push_back(pty->Row(row));
  OpenBelowThePrompt();
  pty->AnswerCursorQuestions(false);
  pty->Resize(kRows, 100);
  ASSERT_TRUE(pty->WaitUntil(
      [&] {
        const auto title = pty->Find("Open");
        return title && title->second > 40 &&
               pty->Row(kRows - 1).find("Esc:cancel") != std::string::npos;
      },
      "the dialog redrawn at the new width"));
  pty->Press(PtyKey::Escape);
  ASSERT_TRUE(pty->WaitForText("cancel pressed"));
  // What was on screen before LOAD is still there above the prompt, moved
  // up by as much as the screen scrolled for the dialog.
  const int cancel = RowOf("cancel pressed");
  const int prompt = RowOf("> load");
  ASSERT_GE(prompt, 1) << pty->Screen();
  const int kept = std::min(static_cast<int>(text.size()) - 1, prompt);
  for (int line = 1; line <= kept; ++line) {
    EXPECT_EQ(pty->Row(prompt - line), text[text.size() - 1 - static_cast<std::size_t>(line)])
        << pty->Screen();
  }
  for (int row = prompt + 1; row < cancel; ++row) {
    EXPECT_EQ(pty->Row(row), "") << "row " << row << "\n" << pty->Screen();
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, DialogBelowPrompt,
                         ::testing::Values(BelowPrompt{"linux", 0}, BelowPrompt{"linux", 30},
                                           BelowPrompt{"vt100", 3}, BelowPrompt{"vt100", 30}),
                         Label);
INSTANTIATE_TEST_SUITE_P(Terminals, DialogBelowPromptInTmux,
                         ::testing::Values(BelowPrompt{"linux", 0}, BelowPrompt{"vt100", 30}),
                         Label);

}  // namespace
