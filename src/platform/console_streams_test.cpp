#include "platform/console_streams.h"

#include <gtest/gtest.h>

#include "testing/fake_console.h"

namespace platform {
namespace {

using testing_support::FakeConsole;

TEST(ConsoleStreamsTest, PathsOnATerminalShowControlBytesAsQuestionMarks) {
  const std::string path = "/a\x1b]0;t\x07\x7f\x01\x1f \x80\xff\xc3\xa9";
  FakeConsole terminal;
  terminal.SetTerminal(true);
  ConsoleStreams on_terminal(terminal);
  ASSERT_TRUE(on_terminal.WritePathLine("FN = ", path));
  EXPECT_EQ(terminal.output, "FN = /a?]0;t???? ?\xff\xc3\xa9\r\n");

  FakeConsole file;
  ConsoleStreams redirected(file);
  ASSERT_TRUE(redirected.WritePathLine("FN = ", path));
  EXPECT_EQ(file.output, "FN = " + path + "\r\n");
}

std::string Prompts(int count) {
  std::string run;
  for (int i = 0; i < count; ++i) run += "> ";
  return run;
}

// A terminal whose input is not echoed shows the prompts again before the next
// line, in case what ran between them moved the cursor (a long run by its
// start); a file never does.
TEST(ConsoleStreamsTest, ALineOnATerminalAfterUnechoedInputRepeatsThePromptsFirst) {
  const struct {
    bool terminal;
    int prompts;
    std::string repeated;
  } cases[] = {
      {true, 1, "\r" + Prompts(1)},
      {true, 3, "\r" + Prompts(3)},
      {true, 100, "\r" + Prompts(32)},
      {false, 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "terminal " << c.terminal << ", prompts " << c.prompts);
    FakeConsole console;
    console.SetTerminal(c.terminal);
    ConsoleStreams streams(console);
    for (int i = 0; i < c.prompts; ++i) ASSERT_TRUE(streams.WritePrompt("> "));
    ASSERT_TRUE(streams.WriteLine("cancel pressed"));
    ASSERT_TRUE(streams.WriteLine(">"));
    EXPECT_EQ(console.output, Prompts(c.prompts) + c.repeated + "cancel pressed\r\n>\r\n");
  }
}

TEST(ConsoleStreamsTest, NothingMovesAfterTheFirstFailure) {
  FakeConsole console;
  console.FailWrite(1, 232);
  ConsoleStreams streams(console);
  EXPECT_FALSE(streams.WriteLine("one"));
  EXPECT_FALSE(streams.WritePrompt("> "));
  std::string line;
  console.AddInput("load\r\n");
  EXPECT_EQ(streams.ReadLine(line), ReadStatus::Failed);
  EXPECT_EQ(console.writes, 1);
  EXPECT_EQ(console.reads, 0);
  ASSERT_TRUE(streams.failure().has_value());
  EXPECT_EQ(streams.failure()->kind, TransferKind::Write);
  EXPECT_EQ(streams.failure()->code, 232u);
}

}  // namespace
}  // namespace platform
