#include "console/command_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "dialogs/dialog_request.h"
#include "testing/fake_console.h"
#include "testing/fake_dialog.h"
#include "testing/program_banner.h"

namespace console {
namespace {

using testing_support::FakeConsole;
using testing_support::FakeDialog;

struct CommandCase {
  std::string line;
  int opens;
  int saves;
  bool quits;
  friend std::ostream& operator<<(std::ostream& os, const CommandCase& c) {
    return os << testing::PrintToString(c.line);
  }
};

class CommandMatchTest : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandMatchTest, RunsOnlyTheWholeFoldedCommand) {
  FakeConsole console;
  platform::ConsoleStreams streams(console);
  FakeDialog dialog;
  QuitRequested = false;
  std::string text = GetParam().line;
  FoldCommand(text);
  ASSERT_TRUE(RunCommand(text, streams));
  int opens = 0, saves = 0;
  for (const auto& call : dialog.calls()) (call.open ? opens : saves)++;
  EXPECT_EQ(opens, GetParam().opens);
  EXPECT_EQ(saves, GetParam().saves);
  EXPECT_EQ(QuitRequested, GetParam().quits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandMatchTest,
    testing::Values(CommandCase{"load", 1, 0, false}, CommandCase{"Load", 1, 0, false},
                    CommandCase{"LOAD", 1, 0, false}, CommandCase{"lOaD", 1, 0, false},
                    CommandCase{"save", 0, 1, false}, CommandCase{"SaVe", 0, 1, false},
                    CommandCase{"quit", 0, 0, true}, CommandCase{"QUIT", 0, 0, true},
                    CommandCase{" LOAD", 0, 0, false}, CommandCase{"LOAD ", 0, 0, false},
                    CommandCase{"load x", 0, 0, false}, CommandCase{"", 0, 0, false},
                    CommandCase{"loa", 0, 0, false}, CommandCase{"loadsave", 0, 0, false},
                    // Only a to z fold: an accented letter never matches.
                    CommandCase{"lo\xe1"
                                "d",
                                0, 0, false},
                    CommandCase{"q\xfcit", 0, 0, false},
                    CommandCase{std::string("load\0", 5), 0, 0, false},
                    CommandCase{"LOAD\t", 0, 0, false}));

TEST(FoldCommandTest, ChangesOnlySmallLetters) {
  std::string text;
  for (int c = 0; c < 256; ++c) text += static_cast<char>(c);
  std::string folded = text;
  FoldCommand(folded);
  for (int c = 0; c < 256; ++c) {
    int expected = c >= 'a' && c <= 'z' ? c - 32 : c;
    EXPECT_EQ(static_cast<unsigned char>(folded[c]), expected) << "byte " << c;
  }
}

class SessionTest : public testing::Test {
 protected:
  void SetUp() override {
    std::memset(FileNameBuffer, 0, sizeof FileNameBuffer);
    std::memset(InitialDirBuffer, 0, sizeof InitialDirBuffer);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    startup_ = std::string("CD = ") + cwd + "\r\nP1 = " + cwd + "/\r\nFN = t.bas\r\n\r\n" +
               testing_support::kBanner + "\r\n";
  }

  int Run() { return RunSession(console, {"t.bas"}); }
  std::string AfterStartup() const {
    EXPECT_EQ(console.output.substr(0, startup_.size()), startup_);
    return console.output.substr(startup_.size());
  }

  FakeConsole console;
  FakeDialog dialog;
  std::string startup_;
};

TEST_F(SessionTest, QuitFirstGivesBannerPromptAndNothingMore) {
  console.AddInput("quit\r\n");
  EXPECT_EQ(Run(), ExitAfterQuit);
  EXPECT_EQ(AfterStartup(), "> ");
  EXPECT_TRUE(dialog.calls().empty());
}

TEST_F(SessionTest, IgnoredLinesOnlyPromptAgain) {
  console.AddInput("\r\n load\r\nfoo\r\nLOAD x\r\nquit\r\n");
  EXPECT_EQ(Run(), ExitAfterQuit);
  EXPECT_EQ(AfterStartup(), "> > > > > ");
}

TEST_F(SessionTest, DialogReportsEndWithTheMarkerBeforeTheNextPrompt) {
  dialog.Script(FakeDialog::Cancel());
  dialog.Script(FakeDialog::Confirm("/tmp/x.BAS"));
  console.AddInput("load\r\nSave\r\nquit\r\n");
  EXPECT_EQ(Run(), ExitAfterQuit);
  std::string cwd = startup_.substr(5, startup_.find('\r') - 5);
  EXPECT_EQ(AfterStartup(),
            "> cancel pressed\r\n>\r\n> CD = " + cwd + "\r\nFN = /tmp/x.BAS\r\n>\r\n> ");
  ASSERT_EQ(dialog.calls().size(), 2u);
  EXPECT_EQ(dialog.calls()[0].file_buffer, "t.bas");
}

TEST_F(SessionTest, EndOfInputEndsTheRunOnAFreshLine) {
  console.AddInput("load\r\n");
  EXPECT_EQ(Run(), ExitAfterQuit);
  EXPECT_EQ(AfterStartup(), "> cancel pressed\r\n>\r\n> \r\n");
}

TEST_F(SessionTest, LastLineWithoutLineEndIsACommand) {
  console.AddInput("load");
  EXPECT_EQ(Run(), ExitAfterQuit);
  EXPECT_EQ(dialog.calls().size(), 1u);
  EXPECT_EQ(console.reads, 2);  // the line, then its end: the run ends without asking again
  EXPECT_EQ(AfterStartup(), "> cancel pressed\r\n>\r\n> \r\n");
}

TEST_F(SessionTest, BareLineFeedsAndCarriageReturnsEndCommands) {
  console.AddInput("load\nsave\rquit\n");
  EXPECT_EQ(Run(), ExitAfterQuit);
  ASSERT_EQ(dialog.calls().size(), 2u);
  EXPECT_TRUE(dialog.calls()[0].open);
  EXPECT_FALSE(dialog.calls()[1].open);
}

TEST_F(SessionTest, MillionCharacterLineIsOneIgnoredCommand) {
  console.AddInput(std::string(1'000'000, 'L') + "\r\nquit\r\n");
  EXPECT_EQ(Run(), ExitAfterQuit);
  EXPECT_EQ(AfterStartup(), "> > ");
}

TEST_F(SessionTest, FailedWriteEndsTheRunWithTheReport) {
  console.AddInput("load\r\nquit\r\n");
  console.FailWrite(7, 101);  // four start-up lines, banner, prompt, then the dialog's report
  EXPECT_EQ(Run(), ExitAfterConsoleFailure);
  const std::string report = "filedlg: console write failed: Disk full.\r\n";
  EXPECT_EQ(AfterStartup(), "> " + report);
  EXPECT_EQ(console.diagnostics, report);
}

TEST_F(SessionTest, FailedReadEndsTheRunWithTheReport) {
  console.AddInput("load\r\n");
  console.FailRead(2, 5);
  EXPECT_EQ(Run(), ExitAfterConsoleFailure);
  EXPECT_EQ(AfterStartup(),
            "> cancel pressed\r\n>\r\n> filedlg: console read failed: File access denied.\r\n");
  EXPECT_EQ(console.diagnostics, "");
}

}  // namespace
}  // namespace console
