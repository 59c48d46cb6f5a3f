// Waiting for what the program shows, writes or does: each wait polls until
// its condition holds or the deadline passes, and a failure shows the screen.
#include <algorithm>
#include <sstream>

#include "testing/pty_session.h"
#include "testing/pty_session_impl.h"

namespace testing_support {

// A frame can reach the terminal in more than one read, and a test goes on to
// look at the rest of it: a condition counts once the output has paused with
// it still holding.
bool PtySession::Impl::Settled(const std::function<bool()>& condition,
                               std::chrono::steady_clock::time_point end) {
  constexpr int kPauseMs = 10;
  // A screen that never rests (a redraw more often than the pause) is taken
  // as it is after a second, not held to the wait's deadline.
  const auto until = std::min(end, std::chrono::steady_clock::now() + std::chrono::seconds(1));
  while (Pump(kPauseMs) && std::chrono::steady_clock::now() < until) {
  }
  ReapIfEnded();
  return condition();
}

::testing::AssertionResult PtySession::Impl::Wait(const std::function<bool()>& condition,
                                                  std::string_view what,
                                                  std::chrono::milliseconds deadline) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + deadline;
  for (;;) {
    Pump(0);
    ReapIfEnded();
    if (condition() && Settled(condition, end)) return ::testing::AssertionSuccess();
    if (Clock::now() >= end) break;
    Pump(50);
  }
  std::ostringstream failure;
  failure << "waited " << deadline.count() << " ms for " << what;
  if (exit) {
    failure << "; the program had ended (" << (exit->exited ? "code " : "signal ")
            << (exit->exited ? exit->code : exit->signal) << ")";
  }
  failure << "\n--- screen ---\n" << terminal.Screen() << "\n--- stdout pipe ---\n" << output;
  return ::testing::AssertionFailure() << failure.str();
}

::testing::AssertionResult PtySession::WaitForText(std::string_view text,
                                                   std::chrono::milliseconds deadline) {
  const std::string wanted(text);
  return impl_->Wait([&] { return impl_->terminal.Screen().find(wanted) != std::string::npos; },
                     "\"" + wanted + "\" on screen", deadline);
}

::testing::AssertionResult PtySession::WaitForNoText(std::string_view text,
                                                     std::chrono::milliseconds deadline) {
  const std::string wanted(text);
  return impl_->Wait([&] { return impl_->terminal.Screen().find(wanted) == std::string::npos; },
                     "\"" + wanted + "\" to leave the screen", deadline);
}

::testing::AssertionResult PtySession::WaitForOutput(std::string_view text,
                                                     std::chrono::milliseconds deadline) {
  const std::string wanted(text);
  return impl_->Wait([&] { return impl_->output.find(wanted) != std::string::npos; },
                     "\"" + wanted + "\" on the stdout pipe", deadline);
}

::testing::AssertionResult PtySession::WaitUntil(const std::function<bool()>& condition,
                                                 std::string_view what,
                                                 std::chrono::milliseconds deadline) {
  return impl_->Wait(condition, what, deadline);
}

::testing::AssertionResult PtySession::WaitForExit(ExitStatus& status,
                                                   std::chrono::milliseconds deadline) {
  ::testing::AssertionResult result =
      impl_->Wait([&] { return impl_->exit.has_value(); }, "the program to end", deadline);
  if (impl_->exit) status = *impl_->exit;
  return result;
}

}  // namespace testing_support
