#include "console/console_streams.h"

#include <gtest/gtest.h>

#include "testing/fake_console.h"

namespace console {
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
}  // namespace console
