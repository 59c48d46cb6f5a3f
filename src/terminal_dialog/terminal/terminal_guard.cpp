#include "terminal_dialog/terminal/terminal_guard.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "terminal_dialog/terminal/terminal_signals.h"

namespace terminal_dialog {
namespace {

constexpr mmask_t kMouseEvents = BUTTON1_RELEASED | BUTTON1_CLICKED | BUTTON4_PRESSED |
#if NCURSES_MOUSE_VERSION > 1
                                 BUTTON5_PRESSED |
#endif
                                 0;

termios saved_termios;

void UseLocaleOnce() {
  static const bool done = [] {
    // Only the character type: ncursesw then draws UTF-8 where the locale is.
    std::setlocale(LC_CTYPE, "");
    return true;
  }();
  (void)done;
}

std::string Capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// What endwin would send, for a crash handler that cannot call it.
std::string RestoreSequence() {
  std::string sequence = Capability("sgr0");
  // Mouse reporting off in every mode xterm-like terminals know.
  if (!Capability("kmous").empty()) sequence += "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
  sequence += Capability("rmkx");
  sequence += Capability("cnorm");
  sequence += Capability("rmcup");
  return sequence;
}

}  // namespace

TerminalGuard::TerminalGuard(int fd) : fd_(fd) {}

std::unique_ptr<TerminalGuard> TerminalGuard::Open() {
  UseLocaleOnce();
  // The controlling terminal, never standard input or output: those may be
  // pipes or files.
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::unique_ptr<TerminalGuard> guard(new TerminalGuard(fd));
  if (!guard->Start()) return nullptr;
  return guard;
}

bool TerminalGuard::Start() {
  if (tcgetattr(fd_, &saved_termios) != 0) return false;
  int in_fd = dup(fd_);
  int out_fd = dup(fd_);
  in_ = in_fd >= 0 ? fdopen(in_fd, "r") : nullptr;
  out_ = out_fd >= 0 ? fdopen(out_fd, "w") : nullptr;
  if (in_ == nullptr && in_fd >= 0) close(in_fd);
  if (out_ == nullptr && out_fd >= 0) close(out_fd);
  if (in_ == nullptr || out_ == nullptr) return false;
  // Ours before newterm, so that curses leaves these signals to us.
  InstallDialogSignals(fd_, saved_termios, "");
  handlers_installed_ = true;
  screen_ = newterm(nullptr, out_, in_);
  if (screen_ == nullptr) return false;
  set_term(screen_);
  SetCrashRestoreSequence(RestoreSequence());
  EnterCursesModes();
  SetMouse(true);
  return true;
}

void TerminalGuard::EnterCursesModes() {
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  set_escdelay(60);
  wtimeout(stdscr, 250);
  const int previous = curs_set(0);
  if (saved_cursor_ < 0) saved_cursor_ = previous;
}

TerminalGuard::~TerminalGuard() {
  if (screen_ != nullptr) {
    if (mouse_on_) mousemask(0, nullptr);
    if (saved_cursor_ >= 0) curs_set(saved_cursor_);
    endwin();
    delscreen(screen_);
  }
  if (in_ != nullptr) std::fclose(in_);
  if (out_ != nullptr) std::fclose(out_);
  if (screen_ != nullptr || handlers_installed_) tcsetattr(fd_, TCSADRAIN, &saved_termios);
  if (handlers_installed_) RestoreDialogSignals();
  close(fd_);
  RaiseNotedTermination();
}

TerminalEvent TerminalGuard::TakeEvent() {
  const NotedSignals noted = TakeNotedSignals();
  if (noted.terminate != 0) return TerminalEvent::Terminate;
  if (noted.suspend) return TerminalEvent::Suspend;
  if (noted.resize) return TerminalEvent::Resize;
  if (noted.continued) return TerminalEvent::Continued;
  return TerminalEvent::None;
}

void TerminalGuard::Suspend() {
  const bool mouse_was_on = mouse_on_;
  SetMouse(false);
  if (saved_cursor_ >= 0) curs_set(saved_cursor_);
  endwin();
  tcsetattr(fd_, TCSADRAIN, &saved_termios);
  StopAsIfSuspended();
  // Continued: take the terminal again as it is now.
  reset_prog_mode();
  refresh();
  EnterCursesModes();
  SetMouse(mouse_was_on);
  Resize();
}

void TerminalGuard::Resize() {
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  clearok(curscr, TRUE);
}

void TerminalGuard::SetMouse(bool on) {
  mousemask(on ? kMouseEvents : 0, nullptr);
  // Clicks are told apart by the dialog, so curses need not wait for them.
  mouseinterval(0);
  mouse_on_ = on;
}

bool TerminalGuard::HungUp() const {
  pollfd entry{fd_, POLLIN, 0};
  if (poll(&entry, 1, 0) < 0) return false;
  return (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace terminal_dialog
