#include "testing/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "testing/process_stat.h"
#include "testing/pty_session_impl.h"
#include "testing/test_locales.h"

namespace testing_support {
namespace {

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd entry{fd, POLLOUT, 0};
      poll(&entry, 1, 100);
    } else if (n < 0 && errno != EINTR) {
      return;
    }
  }
}

bool TerminalReadsUtf8(const PtyOptions& options) {
  if (options.utf8) return *options.utf8;
  if (options.lc_all && !options.lc_all->empty()) return NamesUtf8(*options.lc_all);
  return NamesUtf8(options.lang.value_or("C"));
}

}  // namespace

PtySession::Impl::Impl(PtyOptions wanted)
    : options(std::move(wanted)),
      terminal(options.rows, options.cols, options.terminal.value_or(TerminalTypeFor(options.term)),
               TerminalReadsUtf8(options), [this](std::string_view bytes) {
                 // Keys, and answers to the program's queries, go to the program.
                 if (master >= 0) WriteAll(master, bytes);
               }) {
  terminal.AnswerCursorQuestions(options.answers_cursor);
}

PtySession::Impl::~Impl() {
  EndChild(child, exit.has_value());
  if (master >= 0) close(master);
}

bool PtySession::Impl::Start() {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return false;
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  const std::optional<PtyChild> started = StartOnPty(options, slave);
  const int error = errno;
  close(slave);
  errno = error;
  if (!started) return false;
  child = *started;
  return true;
}

void PtySession::Impl::ReapIfEnded() {
  if (!exit) exit = testing_support::ReapIfEnded(child.pid);
}

bool PtySession::Impl::Pump(int timeout_ms) {
  // With the terminal gone only the stdout pipe is left to wait on.
  pollfd entries[2] = {{master, POLLIN, 0}, {child.output_pipe, POLLIN, 0}};
  if (master < 0) entries[0].events = 0;
  if (poll(entries, 2, timeout_ms) <= 0) return false;
  bool came = false;
  char buffer[8192];
  for (; master >= 0;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    terminal.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    came = true;
  }
  while (child.output_pipe >= 0) {
    const ssize_t n = read(child.output_pipe, buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
    came = true;
  }
  return came;
}

PtySession::PtySession(PtyOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  if (!impl_->Start()) ADD_FAILURE() << "could not start the program in a pty: " << strerror(errno);
}

PtySession::~PtySession() = default;

pid_t PtySession::pid() const { return impl_->child.program_pid; }

void PtySession::Type(std::string_view bytes) {
  if (impl_->master >= 0) WriteAll(impl_->master, bytes);
}

::testing::AssertionResult PtySession::Paste(std::string_view bytes,
                                             std::chrono::milliseconds deadline) {
  const auto give_up = std::chrono::steady_clock::now() + deadline;
  const std::size_t size = bytes.size();
  while (!bytes.empty() && impl_->master >= 0) {
    if (std::chrono::steady_clock::now() > give_up) {
      return ::testing::AssertionFailure() << "the program read " << size - bytes.size() << " of "
                                           << size << " pasted bytes in time";
    }
    const ssize_t n = write(impl_->master, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      impl_->Pump(10);
    } else if (n < 0 && errno != EINTR) {
      return ::testing::AssertionFailure() << "paste: " << strerror(errno);
    }
  }
  return ::testing::AssertionSuccess();
}

void PtySession::Press(PtyKey key) { PressKey(impl_->terminal, key); }

void PtySession::Alt(char letter) { PressAlt(impl_->terminal, letter); }

void PtySession::Ctrl(char letter) { Type(std::string(1, static_cast<char>(letter & 0x1F))); }

void PtySession::Click(int row, int col, bool twice) {
  // Pump first so the emulator knows the mouse protocol the program chose.
  impl_->Pump(0);
  ClickAt(impl_->terminal, row, col, twice);
}

void PtySession::Wheel(int row, int col, bool down) {
  impl_->Pump(0);
  WheelAt(impl_->terminal, row, col, down);
}

void PtySession::AltPress(PtyKey key) { PressAltKey(impl_->terminal, key); }

void PtySession::MouseButton(int row, int col, bool down) {
  impl_->Pump(0);
  MouseButtonAt(impl_->terminal, row, col, down);
}

TerminalEmulator::CellLook PtySession::LookAt(int row, int col) {
  impl_->Pump(0);
  return impl_->terminal.LookAt(row, col);
}

std::pair<int, int> PtySession::CursorAt() {
  impl_->Pump(0);
  return impl_->terminal.CursorAt();
}

void PtySession::WriteInput(std::string_view bytes) {
  if (impl_->child.input_pipe >= 0) WriteAll(impl_->child.input_pipe, bytes);
}

void PtySession::CloseInput() {
  if (impl_->child.input_pipe >= 0) close(impl_->child.input_pipe);
  impl_->child.input_pipe = -1;
}

std::string PtySession::Screen() {
  impl_->Pump(0);
  return impl_->terminal.Screen();
}

std::string PtySession::Row(int row) {
  impl_->Pump(0);
  return impl_->terminal.Row(row);
}

std::optional<std::pair<int, int>> PtySession::Find(std::string_view text) {
  impl_->Pump(0);
  return impl_->terminal.Find(text);
}

const std::string& PtySession::Output() {
  impl_->Pump(0);
  return impl_->output;
}

const std::string& PtySession::title() const { return impl_->terminal.title(); }
int PtySession::bells() const { return impl_->terminal.bells(); }

int PtySession::CursorQuestions() {
  impl_->Pump(0);
  return impl_->terminal.cursor_questions();
}

void PtySession::AnswerCursorQuestions(bool answer) {
  impl_->Pump(0);
  impl_->terminal.AnswerCursorQuestions(answer);
}

void PtySession::SendAtMouseOff(std::string bytes) {
  impl_->terminal.SendAtMouseOff(std::move(bytes));
}

TerminalModes PtySession::Modes() {
  impl_->Pump(0);
  TerminalModes modes;
  static_cast<EmulatorModes&>(modes) = impl_->terminal.modes();
  if (impl_->master >= 0) tcgetattr(impl_->master, &modes.attributes);
  return modes;
}

void PtySession::Resize(int rows, int cols) {
  impl_->terminal.Resize(rows, cols);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ioctl(impl_->master, TIOCSWINSZ, &size);
}

void PtySession::Signal(int signal) {
  if (impl_->child.program_pid > 0 && !impl_->exit) kill(impl_->child.program_pid, signal);
}

void PtySession::CloseTerminal() {
  impl_->Pump(0);
  if (impl_->master >= 0) close(impl_->master);
  impl_->master = -1;
}

void PtySession::Foreground() {
  if (impl_->options.job_control && impl_->child.pid > 0 && !impl_->exit) {
    kill(impl_->child.pid, SIGUSR1);
  }
}

std::string PtySession::ShellReads() {
  std::string read_now;
  const char* name = impl_->master >= 0 ? ptsname(impl_->master) : nullptr;
  const int fd = name == nullptr ? -1 : open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  termios before{};
  if (fd < 0 || tcgetattr(fd, &before) != 0) {
    if (fd >= 0) close(fd);
    ADD_FAILURE() << "could not open the terminal as the shell: " << strerror(errno);
    return read_now;
  }
  // As a line editor reads: byte by byte, not a line at a time.
  termios raw = before;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &raw);
  char buffer[512];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    read_now.append(buffer, static_cast<std::size_t>(n));
  }
  tcsetattr(fd, TCSANOW, &before);
  close(fd);
  return read_now;
}

char PtySession::ProcessState() {
  impl_->ReapIfEnded();
  return impl_->exit ? 0 : ProcessStateOf(impl_->child.program_pid);
}

std::chrono::microseconds PtySession::CpuTime() {
  impl_->ReapIfEnded();
  return impl_->exit ? impl_->exit->cpu : CpuTimeOf(impl_->child.program_pid);
}

}  // namespace testing_support
