#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/console.h"
#include "platform/errno_codes.h"
#include "platform/handed_back_input.h"

namespace platform {
namespace {

// Blocks until fd is ready, for descriptors someone left non-blocking.
void WaitFor(int fd, short events) {
  pollfd entry{fd, events, 0};
  while (poll(&entry, 1, -1) < 0 && errno == EINTR) {
  }
}

// Read without setting the process's locale; one the system lacks is the C
// locale, as it is for the dialog.
bool UserLocaleIsUtf8() {
  locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return false;
  const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, user), "UTF-8") == 0;
  freelocale(user);
  return utf8;
}

class PosixConsole final : public Console {
 public:
  PosixConsole()
      : output_is_terminal_(isatty(STDOUT_FILENO) == 1), output_is_utf8_(UserLocaleIsUtf8()) {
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
    if (const std::size_t kept = TakeHandedBackInput(buffer); kept > 0) return {kept, 0};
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
  bool InputIsTerminal() const override { return isatty(STDIN_FILENO) == 1; }
  bool OutputIsUtf8() const override { return output_is_utf8_; }

  void WriteDiagnostic(std::string_view text) override {
    while (!text.empty()) {
      ssize_t n = write(STDERR_FILENO, text.data(), text.size());
      if (n <= 0 && errno != EINTR) return;
      if (n > 0) text.remove_prefix(static_cast<std::size_t>(n));
    }
  }

 private:
  bool output_is_terminal_;
  bool output_is_utf8_;
};

}  // namespace

std::unique_ptr<Console> OpenSystemConsole() { return std::make_unique<PosixConsole>(); }

}  // namespace platform
