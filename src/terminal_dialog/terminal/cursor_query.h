// Asks the terminal where its cursor is (terminfo's "u7", answered
// "ESC [ row ; col R"), for the lines below the prompt and for the close
// alike. Whether the terminal answers is learnt once a run: one that left
// its first question unanswered is not asked again, so it costs one short
// wait at most, and a late answer is only read and dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "terminal_dialog/terminal/inline_region.h"

namespace terminal_dialog {

struct CursorReply {
  std::optional<CursorPosition> position;
  std::string before;  // what came ahead of the answer; without one, all that came
  std::string after;   // what came behind it
};

class CursorQuery {
 public:
  static constexpr int kFirstWaitMs = 500;
  // Once it has answered, a slow moment of the link is waited for longer.
  static constexpr int kAnsweredWaitMs = 1500;

  explicit CursorQuery(int first_wait_ms = kFirstWaitMs, int answered_wait_ms = kAnsweredWaitMs);
  // The one that speaks for the controlling terminal, for the whole run.
  static CursorQuery& ForTheRun();

  // Asks and waits for the answer, unless the terminal is known not to
  // answer. Nothing waiting is dropped: what was read is in the reply. The
  // terminal's settings are left as they were.
  CursorReply Ask(int fd, std::string_view request);
  // Not known to leave the question unanswered.
  bool may_answer() const { return state_ != State::Silent; }

 private:
  enum class State { Unknown, Answers, Silent };
  State state_ = State::Unknown;
  int first_wait_ms_;
  int answered_wait_ms_;
};

// The bytes without the answers to the question that they hold.
std::string WithoutCursorAnswers(std::string_view bytes);

}  // namespace terminal_dialog
