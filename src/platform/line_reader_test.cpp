#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include "testing/fake_console.h"

namespace platform {
namespace {

using testing_support::FakeConsole;

// Reads every line until the end of input or a failure.
std::vector<std::string> ReadAll(FakeConsole& source, ReadStatus* last = nullptr) {
  LineReader reader(source);
  std::vector<std::string> lines;
  std::string line;
  ReadStatus status;
  while ((status = reader.ReadLine(line)) == ReadStatus::Line) lines.push_back(line);
  if (last) *last = status;
  return lines;
}

struct LinesCase {
  std::vector<std::string> chunks;
  std::vector<std::string> lines;
  friend std::ostream& operator<<(std::ostream& os, const LinesCase& c) {
    return os << testing::PrintToString(c.chunks);
  }
};

class LineEndsTest : public testing::TestWithParam<LinesCase> {};

TEST_P(LineEndsTest, CutsLines) {
  FakeConsole source;
  for (const std::string& chunk : GetParam().chunks) source.AddInput(chunk);
  ReadStatus last;
  EXPECT_EQ(ReadAll(source, &last), GetParam().lines);
  EXPECT_EQ(last, ReadStatus::EndOfInput);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineEndsTest,
    testing::Values(LinesCase{{}, {}}, LinesCase{{"load\r\n"}, {"load"}},
                    LinesCase{{"load\n"}, {"load"}}, LinesCase{{"load\r"}, {"load"}},
                    LinesCase{{"a\r\nb\nc\rd"}, {"a", "b", "c", "d"}},
                    // The LF of a CR LF that arrives in the next read still belongs to it.
                    LinesCase{{"a\r", "\nb\r\n"}, {"a", "b"}},
                    LinesCase{{"a\r", "b\n"}, {"a", "b"}},
                    // LF CR is two line ends; so are two CRs.
                    LinesCase{{"a\n\rb"}, {"a", "", "b"}}, LinesCase{{"a\r\r\n"}, {"a", ""}},
                    LinesCase{{"\r\n\r\n"}, {"", ""}},
                    LinesCase{{"lo", "ad", "\r\nsa", "ve"}, {"load", "save"}},
                    LinesCase{{std::string("a\0b\n", 4)}, {std::string("a\0b", 3)}}));

TEST(LineReaderTest, CrReturnsWithoutWaitingForMoreInput) {
  FakeConsole source;
  source.AddInput("quit\r");
  LineReader reader(source);
  std::string line;
  ASSERT_EQ(reader.ReadLine(line), ReadStatus::Line);
  EXPECT_EQ(line, "quit");
  EXPECT_EQ(source.reads, 1);
}

TEST(LineReaderTest, LineBeyondTheLimitKeepsOnlyItsStartAndEndsAtItsLineEnd) {
  FakeConsole source;
  std::string big(1'000'000, 'x');
  for (std::size_t i = 0; i < big.size(); i += 4096) source.AddInput(big.substr(i, 4096));
  source.AddInput("\r\nquit\r\n");
  LineReader reader(source);
  std::string line;
  ASSERT_EQ(reader.ReadLine(line), ReadStatus::Overlong);
  EXPECT_EQ(line, big.substr(0, kLineLimit));
  EXPECT_LE(line.capacity(), 2 * kLineLimit);
  ASSERT_EQ(reader.ReadLine(line), ReadStatus::Line);
  EXPECT_EQ(line, "quit");
}

TEST(LineReaderTest, LimitCountsTheLineWithoutItsEnd) {
  const struct {
    std::vector<std::string> chunks;
    std::vector<std::pair<ReadStatus, std::string>> reads;
  } cases[] = {
      {{"load\r\n"}, {{ReadStatus::Line, "load"}}},
      {{"loads\r\nsave\n"}, {{ReadStatus::Overlong, "load"}, {ReadStatus::Line, "save"}}},
      {{"lo", "ad", "s", "s\rquit"}, {{ReadStatus::Overlong, "load"}, {ReadStatus::Line, "quit"}}},
      {{"quit!"}, {{ReadStatus::Overlong, "quit"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.chunks));
    FakeConsole source;
    for (const std::string& chunk : c.chunks) source.AddInput(chunk);
    LineReader reader(source, 4);
    std::string line;
    for (const auto& [status, text] : c.reads) {
      EXPECT_EQ(reader.ReadLine(line), status);
      EXPECT_EQ(line, text);
    }
    EXPECT_EQ(reader.ReadLine(line), ReadStatus::EndOfInput);
  }
}

// At a terminal each read past the end would wait for another Ctrl-D.
TEST(LineReaderTest, NothingIsReadAfterTheEndOfInput) {
  FakeConsole source;
  source.AddInput("lo");
  LineReader reader(source);
  std::string line;
  ASSERT_EQ(reader.ReadLine(line), ReadStatus::Line);
  EXPECT_EQ(line, "lo");
  EXPECT_EQ(reader.ReadLine(line), ReadStatus::EndOfInput);
  EXPECT_EQ(reader.ReadLine(line), ReadStatus::EndOfInput);
  EXPECT_EQ(source.reads, 2);
}

TEST(LineReaderTest, ReadFailureIsReportedWithItsCode) {
  FakeConsole source;
  source.AddInput("load\r\n");
  source.FailRead(2, 6);
  LineReader reader(source);
  std::string line;
  ASSERT_EQ(reader.ReadLine(line), ReadStatus::Line);
  EXPECT_EQ(reader.ReadLine(line), ReadStatus::Failed);
  EXPECT_EQ(reader.error(), 6u);
}

}  // namespace
}  // namespace platform
