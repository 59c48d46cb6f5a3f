#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console.h"
#include "platform/errno_codes.h"

namespace platform {
namespace {

// Blocks until fd is ready, for descriptors someone left non-blocking.
void WaitFor(int fd, short events) {
  pollfd entry{fd, events, 0};
  while (poll(&entry, 1, -1) < 0 && errno == EINTR) {
  }
}

class PosixConsole final : public Console {
 public:
  PosixConsole() : output_is_terminal_(isatty(STDOUT_FILENO) == 1) {
    // A vanished reader must show up as a failed write, not kill the process.
    signal(SIGPIPE, SIG_IGN);
  }

  std::uint32_t Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
      } else if (n == 0) {
        return kErrorDiskFull;
      } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
        WaitFor(STDOUT_FILENO, POLLOUT);
      } else if (errno != EINTR) {
        return WindowsErrorFromErrno(errno, TransferDirection::Write);
      }
    }
    return 0;
  }

  ReadResult Read(std::span<char> buffer) override {
    for (;;) {
      ssize_t n = read(STDIN_FILENO, buffer.data(), buffer.size());
      if (n >= 0) return {static_cast<std::size_t>(n), 0};
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        WaitFor(STDIN_FILENO, POLLIN);
      } else if (errno != EINTR) {
        return {0, WindowsErrorFromErrno(errno, TransferDirection::Read)};
      }
    }
  }

  bool OutputIsTerminal() const override { return output_is_terminal_; }

  void WriteDiagnostic(std::string_view text) override {
    while (!text.empty()) {
      ssize_t n = write(STDERR_FILENO, text.data(), text.size());
      if (n <= 0 && errno != EINTR) return;
      if (n > 0) text.remove_prefix(static_cast<std::size_t>(n));
    }
  }

 private:
  bool output_is_terminal_;
};

}  // namespace

std::unique_ptr<Console> OpenSystemConsole() { return std::make_unique<PosixConsole>(); }

}  // namespace platform
