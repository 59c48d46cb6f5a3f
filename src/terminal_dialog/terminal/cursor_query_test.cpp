#include "terminal_dialog/terminal/cursor_query.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace terminal_dialog {
namespace {

constexpr std::string_view kAsk = "\x1b[6n";

// A pseudo-terminal: the program's side, and the terminal's, which answers
// only what a case writes on it.
class CursorQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    termios raw{};
    cfmakeraw(&raw);
    ASSERT_EQ(openpty(&terminal, &program, nullptr, &raw, nullptr), 0);
    fcntl(terminal, F_SETFL, fcntl(terminal, F_GETFL) | O_NONBLOCK);
  }
  void TearDown() override {
    close(terminal);
    close(program);
  }

  // What the terminal was sent, and how many questions among it.
  int QuestionsSent() {
    std::string sent;
    char buffer[256];
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) {
      sent.append(buffer, static_cast<std::size_t>(got));
    }
    int questions = 0;
    for (std::size_t at = sent.find(kAsk); at != std::string::npos; at = sent.find(kAsk, at + 1)) {
      ++questions;
    }
    return questions;
  }

  void TerminalSends(std::string_view bytes) {
    ASSERT_EQ(write(terminal, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  int terminal = -1, program = -1;
};

// Keys on either side of the answer are kept, in order, not dropped.
TEST_F(CursorQueryTest, KeepsWhatCameAroundTheAnswer) {
  CursorQuery query(5000, 5000);
  TerminalSends("ab\x1b[<0;3;4M\x1b[7;12Rquit\r");
  const CursorReply reply = query.Ask(program, kAsk);
  ASSERT_TRUE(reply.position.has_value());
  EXPECT_EQ(*reply.position, (CursorPosition{6, 11}));
  EXPECT_EQ(reply.before, "ab\x1b[<0;3;4M");
  EXPECT_EQ(reply.after, "quit\r");
  EXPECT_EQ(QuestionsSent(), 1);
  EXPECT_TRUE(query.may_answer());
}

// A terminal that leaves the first question unanswered is not asked again:
// the later questions neither wait nor write.
TEST_F(CursorQueryTest, OneThatDoesNotAnswerIsAskedOnce) {
  CursorQuery query(100, 5000);
  EXPECT_FALSE(query.Ask(program, kAsk).position.has_value());
  EXPECT_FALSE(query.may_answer());
  TerminalSends("typed");
  const CursorReply later = query.Ask(program, kAsk);
  EXPECT_FALSE(later.position.has_value());
  EXPECT_EQ(later.before, "");  // left for whoever reads next
  EXPECT_EQ(QuestionsSent(), 1);
}

// After a miss, even one that had answered before is not asked again.
TEST_F(CursorQueryTest, AMissAfterAnswersEndsTheQuestions) {
  CursorQuery query(5000, 100);
  TerminalSends("\x1b[1;1R");
  EXPECT_TRUE(query.Ask(program, kAsk).position.has_value());
  EXPECT_FALSE(query.Ask(program, kAsk).position.has_value());
  EXPECT_FALSE(query.Ask(program, kAsk).position.has_value());
  EXPECT_EQ(QuestionsSent(), 2);
}

TEST(CursorAnswers, AreTakenOutOfWhatWasTyped) {
  EXPECT_EQ(WithoutCursorAnswers("q\x1b[3;4Ru\x1b[10;1Rit"), "quit");
  EXPECT_EQ(WithoutCursorAnswers("\x1b[3;4"), "\x1b[3;4");  // cut short: not one
  EXPECT_EQ(WithoutCursorAnswers(""), "");
}

}  // namespace
}  // namespace terminal_dialog
