#include "terminal_dialog/terminal/cursor_query.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

namespace terminal_dialog {
namespace {

// Reads until the answer comes or the wait is over; what was read is all
// in reply.before, to be cut at the answer.
void ReadAnswer(int fd, int wait_ms, CursorReply& reply) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point give_up = Clock::now() + std::chrono::milliseconds(wait_ms);
  std::optional<CursorAnswer> found;
  while (!found && reply.before.size() < 4096) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now()).count();
    pollfd entry{fd, POLLIN, 0};
    if (left <= 0 || poll(&entry, 1, static_cast<int>(left)) <= 0) break;
    char buffer[256];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    reply.before.append(buffer, static_cast<std::size_t>(got));
    found = FindCursorAnswer(reply.before);
  }
  if (!found) return;
  reply.position = found->position;
  reply.after = reply.before.substr(found->end);
  reply.before.resize(found->start);
}

}  // namespace

CursorQuery::CursorQuery(int first_wait_ms, int answered_wait_ms)
    : first_wait_ms_(first_wait_ms), answered_wait_ms_(answered_wait_ms) {}

CursorQuery& CursorQuery::ForTheRun() {
  static CursorQuery query;
  return query;
}

CursorReply CursorQuery::Ask(int fd, std::string_view request) {
  CursorReply reply;
  if (state_ == State::Silent || request.empty()) return reply;
  termios before{};
  if (tcgetattr(fd, &before) != 0) return reply;
  // The answer must be neither echoed nor held back for a line end.
  termios quiet = before;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &quiet) != 0) return reply;
  if (write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
    ReadAnswer(fd, state_ == State::Answers ? answered_wait_ms_ : first_wait_ms_, reply);
    // A miss, even after answers, means asking again would wait again.
    state_ = reply.position ? State::Answers : State::Silent;
  }
  tcsetattr(fd, TCSANOW, &before);
  return reply;
}

std::string WithoutCursorAnswers(std::string_view bytes) {
  std::string kept;
  while (std::optional<CursorAnswer> answer = FindCursorAnswer(bytes)) {
    kept += bytes.substr(0, answer->start);
    bytes.remove_prefix(answer->end);
  }
  kept += bytes;
  return kept;
}

}  // namespace terminal_dialog
