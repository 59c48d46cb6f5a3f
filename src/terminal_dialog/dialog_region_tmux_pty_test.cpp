// The lines below the prompt in tmux, which rewraps the lines it holds when
// its window is resized: the dialog finds its region again after each new
// size, the text above is never written over, and at the close the
// program's next line follows with no piece of the dialog above it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/program_banner.h"
#include "testing/temp_folder.h"
#include "testing/tmux_session.h"

namespace {

using testing_support::kBanner;
using testing_support::TempFolder;
using testing_support::TmuxOptions;
using testing_support::TmuxSession;

class DialogRegionInTmux : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::ProgramOnPath("tmux")) << "tmux is missing (scripts/deps.sh)";
    folder.File("prog.bas");
    TmuxOptions options;
    options.term = GetParam();
    options.directory = folder.path();
    options.arguments = {folder.path() + "/prog.bas"};
    tmux = std::make_unique<TmuxSession>(options);
    ASSERT_TRUE(tmux->started());
    ASSERT_TRUE(tmux->WaitForText(std::string(kBanner) + "\n>"));
    tmux->Type("note\r");
    ASSERT_TRUE(tmux->WaitForText("> note\n>"));
  }

  // Lines from the first, blank ones at the end left out.
  static std::vector<std::string> Written(std::vector<std::string> lines) {
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }

  std::vector<std::string> ScreenLines() {
    std::vector<std::string> lines;
    const std::string screen = tmux->Screen();
    for (std::size_t at = 0; at <= screen.size();) {
      const std::size_t end = std::min(screen.find('\n', at), screen.size());
      lines.push_back(screen.substr(at, end - at));
      at = end + 1;
    }
    return lines;
  }

  // SAVE, and the dialog drawn down to its key row, its one file's size in.
  void OpenSave() {
    before = Written(tmux->AllLines());
    tmux->Type("save\r");
    ASSERT_TRUE(WaitForDialog(0));
  }

  ::testing::AssertionResult WaitForDialog(int title_past) {
    return tmux->WaitUntil(
        [&] {
          const std::vector<std::string> lines = ScreenLines();
          if (lines.empty() || lines.back().find("Esc:cancel") == std::string::npos) return false;
          if (tmux->Screen().find("prog.bas") == std::string::npos) return false;
          if (tmux->Screen().find(" 0 B ") == std::string::npos) return false;
          for (const std::string& line : lines) {
            const std::size_t title = line.find("Save As");
            if (title != std::string::npos) return static_cast<int>(title) > title_past;
          }
          return false;
        },
        "the dialog drawn with its title centred past column " + std::to_string(title_past));
  }

  // What was there before SAVE is still there, line for line, then the
  // prompt with SAVE.
  void ExpectTextAboveKept() {
    const std::vector<std::string> now = tmux->AllLines();
    std::string shown;
    for (const std::string& line : now) shown += line + "\n";
    ASSERT_GT(now.size(), before.size()) << shown;
    for (std::size_t line = 0; line + 1 < before.size(); ++line) {
      EXPECT_EQ(now[line], before[line]) << "line " << line << "\n" << shown;
    }
    EXPECT_EQ(now[before.size() - 1], "> save") << shown;
  }

  // On screen, nothing of the dialog above its report: every line above
  // "cancel pressed" is one of those written before the dialog.
  void ExpectCancelRightAfterTheText() {
    ASSERT_TRUE(tmux->WaitForText("cancel pressed"));
    const std::vector<std::string> lines = ScreenLines();
    std::size_t cancel = 0;
    while (cancel < lines.size() && lines[cancel] != "cancel pressed") ++cancel;
    ASSERT_LT(cancel, lines.size()) << tmux->Screen();
    std::vector<std::string> known = before;
    known.back() = "> save";
    // The lines above are the end of what was written before, in order.
    ASSERT_LE(cancel, known.size()) << tmux->Screen();
    for (std::size_t line = 0; line < cancel; ++line) {
      EXPECT_EQ(lines[line], known[known.size() - cancel + line]) << tmux->Screen();
    }
  }

  TempFolder folder;
  std::unique_ptr<TmuxSession> tmux;
  std::vector<std::string> before;  // the lines before SAVE, the prompt last
};

TEST_P(DialogRegionInTmux, ANewSizeFindsTheRegionAgainAndTheCloseLeavesNoPiece) {
  // Grown: the region is found again below the prompt, the text above as
  // it was, and the report follows the prompt.
  OpenSave();
  tmux->Resize(100, 30);
  ASSERT_TRUE(WaitForDialog(45));
  ExpectTextAboveKept();
  tmux->Key("Escape");
  ExpectCancelRightAfterTheText();
  ExpectTextAboveKept();

  // Shrunk: tmux rewraps the dialog's rows into more lines, and what no
  // longer fits goes up into its history, which keeps the text above as it
  // was; no piece of a row is left on screen above the report.
  OpenSave();
  tmux->Resize(100, 24);
  ASSERT_TRUE(WaitForDialog(45));
  // A new size while the dialog draws can catch the cursor away from the
  // region's first cell: the sizes here come as a person's do, apart.
  ASSERT_TRUE(tmux->WaitUntilQuiet());
  tmux->Resize(80, 24);
  ASSERT_TRUE(WaitForDialog(0));
  ASSERT_TRUE(tmux->WaitUntil(
      [&] {
        const std::vector<std::string> lines = ScreenLines();
        for (const std::string& line : lines) {
          const std::size_t title = line.find("Save As");
          if (title != std::string::npos) return title < 45;
        }
        return false;
      },
      "the dialog redrawn at 80 columns"));
  ExpectTextAboveKept();
  tmux->Key("Escape");
  ExpectCancelRightAfterTheText();
  ExpectTextAboveKept();
}

INSTANTIATE_TEST_SUITE_P(Terminals, DialogRegionInTmux, ::testing::Values("linux", "vt100"));

}  // namespace
