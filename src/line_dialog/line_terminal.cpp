#include "line_dialog/line_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace line_dialog {
namespace {

constexpr std::size_t kDefaultPageRows = 20;
constexpr std::size_t kFewestPageRows = 5;

volatile sig_atomic_t interrupted = 0;

void NoteInterrupt(int) { interrupted = 1; }

std::size_t PageRowsOf(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return kDefaultPageRows;
  // Room for the line that says there is more, and the prompt.
  return std::max<std::size_t>(kFewestPageRows, size.ws_row - 2u);
}

}  // namespace

std::unique_ptr<LineTerminal> LineTerminal::Open(std::string& why) {
  why.clear();
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENXIO)
      why = std::string("cannot open the terminal /dev/tty: ") + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<LineTerminal>(new LineTerminal(fd));
}

LineTerminal::LineTerminal(int fd) : fd_(fd), page_rows_(PageRowsOf(fd)) {
  // Only what is typed once the dialog can be seen counts.
  tcflush(fd_, TCIFLUSH);
  interrupted = 0;
  struct sigaction previous {};
  // Left alone where it is ignored, as under nohup or in a background job.
  if (sigaction(SIGINT, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
    struct sigaction note {};
    note.sa_handler = NoteInterrupt;
    sigemptyset(&note.sa_mask);
    note.sa_flags = 0;  // no restart: the read must end
    catching_interrupt_ = sigaction(SIGINT, &note, &saved_interrupt_) == 0;
  }
}

LineTerminal::~LineTerminal() {
  if (catching_interrupt_) sigaction(SIGINT, &saved_interrupt_, nullptr);
  close(fd_);
}

LineInput LineTerminal::ReadLine(std::size_t keep) {
  LineInput input;
  input.kind = LineInput::Kind::Line;
  std::size_t used = 0;
  for (;;) {
    for (; used < pending_.size(); ++used) {
      const char c = pending_[used];
      const bool pair_end = c == '\n' && after_cr_;
      after_cr_ = false;
      if (pair_end) continue;
      if (c == '\r' || c == '\n') {
        after_cr_ = c == '\r';
        pending_.erase(0, used + 1);
        return input;
      }
      if (input.text.size() < keep) {
        input.text += c;
      } else {
        input.too_long = true;
      }
    }
    pending_.clear();
    used = 0;
    if (interrupted) return {LineInput::Kind::Interrupted, {}, false};
    char buffer[4096];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      pending_.assign(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return {LineInput::Kind::End, {}, false};
    } else if (errno != EINTR) {
      return {LineInput::Kind::Failed, std::strerror(errno), false};
    }
  }
}

std::optional<LineInput> LineTerminal::WaitFor(int fd, std::chrono::milliseconds tick) {
  if (interrupted) return LineInput{LineInput::Kind::Interrupted, {}, false};
  pollfd ready[2] = {{fd_, POLLIN, 0}, {fd, POLLIN, 0}};
  // Ctrl-C ends the poll: the handler does not restart it.
  const int n = poll(ready, 2, static_cast<int>(tick.count()));
  if (interrupted) return LineInput{LineInput::Kind::Interrupted, {}, false};
  if (n < 0) {
    if (errno == EINTR) return std::nullopt;
    return LineInput{LineInput::Kind::Failed, std::strerror(errno), false};
  }
  if (n == 0 || (ready[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return std::nullopt;
  char buffer[4096];
  const ssize_t got = read(fd_, buffer, sizeof buffer);
  if (got > 0) {
    pending_.append(buffer, static_cast<std::size_t>(got));
    return std::nullopt;
  }
  if (got == 0) return LineInput{LineInput::Kind::End, {}, false};
  if (errno == EINTR || errno == EAGAIN) return std::nullopt;
  return LineInput{LineInput::Kind::Failed, std::strerror(errno), false};
}

bool LineTerminal::Write(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      write_error_ = n < 0 ? std::strerror(errno) : "nothing was written";
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace line_dialog
