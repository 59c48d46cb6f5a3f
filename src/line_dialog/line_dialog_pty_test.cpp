// The whole program in a pseudo-terminal whose TERM curses cannot draw on:
// the dialog is asked line by line on the terminal.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "testing/child_process.h"
#include "testing/count_text.h"
#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/temp_folder.h"

namespace {

using testing_support::CountText;
using testing_support::ExitStatus;
using testing_support::PtyKey;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::StreamKind;
using testing_support::TempFolder;

class LineModePty : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.File("prog.bas");
    folder.File("old.BAS");
    folder.File("notes.txt");
    folder.File("sub/inner.bas");
  }

  void Start(PtyOptions options) {
    options.directory = folder.path();
    options.arguments = {folder / "prog.bas"};
    options.rows = 60;  // the whole run stays on the screen
    const bool on_screen = options.output == StreamKind::Terminal;
    pty = std::make_unique<PtySession>(std::move(options));
    if (on_screen) {
      ASSERT_TRUE(pty->WaitForText(testing_support::kBanner));
    }
  }
  void Start(std::optional<std::string> term = "dumb") {
    PtyOptions options;
    options.term = std::move(term);
    Start(std::move(options));
  }

  // The count-th prompt of its kind on the screen (whose rows lose their
  // trailing blanks). What is typed before the dialog shows is dropped, so
  // each line waits for its prompt.
  ::testing::AssertionResult WaitForPrompt(const std::string& prompt, std::size_t count) {
    return pty->WaitUntil([&] { return CountText(pty->Screen(), prompt) >= count; },
                          "prompt number " + std::to_string(count) + ": " + prompt);
  }
  void Answer(const std::string& line) {
    ++prompts;
    ASSERT_TRUE(WaitForPrompt("File name:", prompts));
    pty->Type(line + "\r");
  }
  // The program's own prompt reads what was typed ahead.
  void Command(const std::string& line) { pty->Type(line + "\r"); }
  void QuitCleanly() {
    Command("quit");
    ExitStatus status;
    ASSERT_TRUE(pty->WaitForExit(status));
    EXPECT_TRUE(status.exited && status.code == 0) << status.code << " " << status.signal;
  }

  TempFolder folder;
  std::unique_ptr<PtySession> pty;
  std::size_t prompts = 0;
};

TEST_F(LineModePty, EachTermCursesCannotDriveGetsTheLineDialog) {
  const struct {
    const char* what;
    std::optional<std::string> term;
    std::string reason;
  } cases[] = {
      {"dumb", "dumb", "TERM=dumb cannot place the cursor"},
      {"unknown", "no-such-terminal", "TERM=no-such-terminal is not known to curses"},
      {"unset", std::nullopt, "TERM is not set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prompts = 0;
    Start(c.term);
    Command("load");
    Answer("?");
    ASSERT_TRUE(pty->WaitForText("  sub/"));
    Answer("prog");
    ASSERT_TRUE(pty->WaitForText("FN = " + folder / "prog.bas"));
    const std::string screen = pty->Screen();
    EXPECT_NE(screen.find("Open, line by line: " + c.reason + ".\nLook in: " + folder / "" +
                          "\nFiles of type: Basic Files (*.BAS)\n"),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find("File name: ?\n  ../\n  sub/\n  old.BAS\n  prog.bas\nFile name: prog\n"),
              std::string::npos)
        << screen;
    // Nothing drawn: no sequence reached the terminal (a dumb one shows ESC as ^[).
    EXPECT_EQ(screen.find("^["), std::string::npos) << screen;
    EXPECT_FALSE(pty->Modes().alternate_screen);
    QuitCleanly();
  }
}

TEST_F(LineModePty, SaveAsksOnALineBeforeReplacing) {
  Start();
  Command("save");
  Answer("old");
  const std::string question = "old.BAS already exists. Do you want to replace it? [y/N]";
  ASSERT_TRUE(WaitForPrompt(question, 1));
  pty->Type("n\r");
  Answer("old");
  ASSERT_TRUE(WaitForPrompt(question, 2));
  pty->Type("y\r");
  ASSERT_TRUE(pty->WaitForText("FN = " + folder / "old.BAS"));
  EXPECT_EQ(CountText(pty->Screen(), "FN = "), 2u) << "the start's FN line and this one";
  QuitCleanly();
}

TEST_F(LineModePty, AnEmptyLineEndOfInputAndCtrlCCancelAndTheRunGoesOn) {
  Start();
  // A name typed with the command, before the dialog is there, is dropped.
  Command("load\rprog");
  Answer("missing");
  ASSERT_TRUE(pty->WaitForText("missing: file not found"));
  Answer("");
  ASSERT_TRUE(pty->WaitUntil([&] { return CountText(pty->Screen(), "cancel pressed") == 1; }, "1"));
  Command("load");
  ASSERT_TRUE(WaitForPrompt("File name:", ++prompts));
  pty->Ctrl('d');
  ASSERT_TRUE(pty->WaitUntil([&] { return CountText(pty->Screen(), "cancel pressed") == 2; }, "2"));
  Command("save");
  ASSERT_TRUE(WaitForPrompt("File name:", ++prompts));
  pty->Type("half");
  pty->Ctrl('c');
  ASSERT_TRUE(pty->WaitUntil([&] { return CountText(pty->Screen(), "cancel pressed") == 3; }, "3"));
  EXPECT_EQ(pty->Screen().find("FN = " + folder.path()), std::string::npos);
  QuitCleanly();
}

TEST_F(LineModePty, CommandsFromAPipeAndTheTypeChosenKeptForTheNextDialog) {
  const std::string output = folder / "stdout";
  PtyOptions options;
  options.term = "dumb";
  options.input = StreamKind::Pipe;
  options.output = StreamKind::File;
  options.output_file = output;
  Start(std::move(options));
  pty->WriteInput("load\n");
  Answer("=2");
  ASSERT_TRUE(pty->WaitForText("Files of type: Text Files (*.TXT)"));
  Answer("");
  pty->WriteInput("load\n");
  Answer("notes");
  pty->WriteInput("quit\n");
  ExitStatus status;
  ASSERT_TRUE(pty->WaitForExit(status));
  EXPECT_EQ(CountText(pty->Screen(), "Files of type: Text Files (*.TXT)"), 2u) << pty->Screen();
  const std::string written = testing_support::ReadWholeFile(output);
  EXPECT_NE(written.find("> cancel pressed\r\n>\r\n> CD = " + folder.path() +
                         "\r\nFN = " + folder / "notes.txt" + "\r\n"),
            std::string::npos)
      << written;
}

}  // namespace
