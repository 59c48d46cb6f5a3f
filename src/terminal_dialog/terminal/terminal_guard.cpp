#include "terminal_dialog/terminal/terminal_guard.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "platform/handed_back_input.h"
#include "terminal_dialog/terminal/cursor_query.h"
#include "terminal_dialog/terminal/escape_delay.h"
#include "terminal_dialog/terminal/terminal_signals.h"

namespace terminal_dialog {
namespace {

using line_dialog::Capability;

// Press and release each, not clicks: a button acts on a release over it.
constexpr mmask_t kMouseEvents = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON4_PRESSED |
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

// Written straight to the terminal, so without terminfo's padding ("$<5>").
std::string WithNumbers(const std::string& capability, int first, int second) {
  if (capability.empty()) return {};
  const char* text = tiparm(capability.c_str(), first, second);
  std::string bare = text == nullptr ? std::string() : std::string(text);
  for (std::size_t at = bare.find("$<"); at != std::string::npos; at = bare.find("$<", at)) {
    const std::size_t end = bare.find('>', at);
    if (end == std::string::npos) break;
    bare.erase(at, end + 1 - at);
  }
  return bare;
}

// Signals are let in only during the wait; one may be waiting meanwhile.
bool ResizeWaiting() {
  sigset_t pending;
  return sigpending(&pending) == 0 && sigismember(&pending, SIGWINCH) == 1;
}

std::optional<int> ScreenRows(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return std::nullopt;
  return size.ws_row;
}

// Reports the terminal sent before it saw tracking turned off would reach the
// console or a shell as typed text. They are read while echo is still off:
// up to the answer to a question asked after tracking went off, which the
// terminal sends after them, so it takes one round trip however far the
// terminal is; or, where it cannot be asked or does not answer, until the
// input has been quiet a moment. All that was read comes back: the keys
// among it were typed after the key that closed the dialog.
std::string DrainMouseReports(int fd, std::string_view ask_cursor) {
  CursorQuery& query = CursorQuery::ForTheRun();
  if (!ask_cursor.empty() && query.may_answer()) {
    CursorReply reply = query.Ask(fd, ask_cursor);
    if (reply.position) return reply.before + reply.after;
    // Unanswered, it has read for longer than the quiet rule would.
    return reply.before;
  }
  constexpr int kQuietMs = 30;
  constexpr int kLongestMs = 300;
  std::string drained;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongestMs);
  char bytes[256];
  pollfd ready{fd, POLLIN, 0};
  while (std::chrono::steady_clock::now() < until && poll(&ready, 1, kQuietMs) == 1) {
    const ssize_t got = read(fd, bytes, sizeof bytes);
    if (got <= 0) break;
    drained.append(bytes, static_cast<std::size_t>(got));
  }
  return drained;
}

// Keys go to the console only where it reads this terminal (the controlling
// one), not a pipe.
void HandToConsole(const std::string& typed) {
  const std::string keys = WithoutMouseReports(WithoutCursorAnswers(typed));
  if (keys.empty() || isatty(STDIN_FILENO) != 1 || tcgetsid(STDIN_FILENO) != getsid(0)) return;
  platform::HandBackConsoleInput(keys);
}

// Bracketed paste, on and off: terminfo's, or xterm's, which terminals
// without it ignore.
std::string PasteMode(bool on) {
  std::string named = Capability(on ? "BE" : "BD");
  if (!named.empty()) return named;
  return on ? "\x1b[?2004h" : "\x1b[?2004l";
}

// What endwin would send, for a crash handler that cannot call it.
std::string RestoreSequence() {
  std::string sequence = Capability("sgr0") + PasteMode(false) + KeyModes(false);
  // Mouse reporting off in every mode xterm-like terminals know.
  if (!Capability("kmous").empty()) sequence += "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
  sequence += Capability("rmkx");
  sequence += Capability("cnorm");
  sequence += Capability("rmcup");
  return sequence;
}

}  // namespace

TerminalGuard::TerminalGuard(int fd, int min_rows, const line_dialog::TerminalDescription& terminal)
    : fd_(fd), min_rows_(min_rows), terminal_(terminal) {}

std::unique_ptr<TerminalGuard> TerminalGuard::Open(int min_rows,
                                                   const line_dialog::TerminalDescription& terminal,
                                                   std::string& why) {
  why.clear();
  UseLocaleOnce();
  // The controlling terminal, never standard input or output: those may be
  // pipes or files.
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // No controlling terminal at all is no fault: there is nowhere to show a dialog.
    if (errno != ENXIO)
      why = std::string("cannot open the terminal /dev/tty: ") + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<TerminalGuard> guard(new TerminalGuard(fd, min_rows, terminal));
  why = guard->Start();
  if (!why.empty()) return nullptr;
  return guard;
}

namespace {

std::string Failed(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// A stream of its own on the terminal, for curses to read or write.
std::FILE* StreamOn(int fd, const char* mode) {
  const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return nullptr;
  std::FILE* stream = fdopen(own, mode);
  if (stream == nullptr) {
    const int error = errno;
    close(own);
    errno = error;
  }
  return stream;
}

}  // namespace

std::string TerminalGuard::Start() {
  if (tcgetattr(fd_, &saved_termios) != 0) return Failed("cannot read the terminal's settings");
  in_ = StreamOn(fd_, "r");
  if (in_ == nullptr) return Failed("cannot open the terminal for curses to read");
  out_ = StreamOn(fd_, "w");
  if (out_ == nullptr) return Failed("cannot open the terminal for curses to write");
  // Ours before newterm, so that curses leaves these signals to us.
  InstallDialogSignals(fd_, saved_termios);
  handlers_installed_ = true;
  if (TakeScreen()) return {};
  // Curses says only that it failed, and its errno is of the last place it
  // looked for the description; out of descriptors, it could not read it.
  std::string failed = "curses cannot start on the terminal";
  const int probe = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (probe < 0) return failed + ": " + std::strerror(errno);
  close(probe);
  return failed;
}

bool TerminalGuard::TakeScreen(std::optional<CursorPosition> known) {
  // Asked before curses writes anything, since its first words move the cursor.
  inline_ = PlaceBelowPrompt(known);
  parked_ = false;
  screen_ = newterm(nullptr, out_, in_);
  if (screen_ == nullptr) return false;
  set_term(screen_);
  EnterCursesModes();
  std::string restore = RestoreSequence();
  give_back_ = inline_ ? UseInlineRegion(*inline_) : std::string();
  SetCrashRestoreSequence(restore + give_back_);
  DefineKeySequences();
  SetMouse(mouse_on_);
  const std::string paste = PasteMode(true) + KeyModes(true);
  ssize_t ignored = write(fd_, paste.data(), paste.size());
  (void)ignored;
  TellPastesByLineEnds(Capability("BE").empty());
  return true;
}

void TerminalGuard::GiveScreenBack() {
  if (screen_ == nullptr) return;
  Unpark();
  if (mouse_on_) mousemask(0, nullptr);
  if (saved_cursor_ >= 0) curs_set(saved_cursor_);
  const std::string paste = PasteMode(false) + KeyModes(false);
  ssize_t paste_off = write(fd_, paste.data(), paste.size());
  (void)paste_off;
  endwin();
  // Curses has written all it had; the dialog's lines go after that.
  if (!give_back_.empty()) {
    ssize_t ignored = write(fd_, give_back_.data(), give_back_.size());
    (void)ignored;
  }
  delscreen(screen_);
  screen_ = nullptr;
  tcsetattr(fd_, TCSADRAIN, &saved_termios);
}

// Where the terminal has an alternate screen, nothing: the dialog takes
// the whole screen there, and where the cursor cannot be found, too.
std::optional<InlineRegion> TerminalGuard::PlaceBelowPrompt(
    std::optional<CursorPosition> known) const {
  // A clear of the whole display would wipe the text above the region.
  const bool regions = !terminal_.scroll_region.empty() && !terminal_.move_cursor.empty() &&
                       terminal_.clear.starts_with("\x1b[H\x1b[J");
  const std::optional<int> rows = ScreenRows(fd_);
  if (terminal_.alternate_screen || !regions || terminal_.ask_cursor.empty() || !rows) {
    return std::nullopt;
  }
  if (!known) {
    // What was typed before the dialog shows is not for it.
    tcflush(fd_, TCIFLUSH);
    known = CursorQuery::ForTheRun().Ask(fd_, terminal_.ask_cursor).position;
  }
  if (!known) return std::nullopt;
  return PlaceInlineRegion(*rows, *known, min_rows_);
}

// Curses then draws in the region as on a screen of its own: in origin mode
// every line it addresses is the region's, and its clear (home, then to the
// end of the screen) clears only the region. Returns what gives the lines
// back.
std::string TerminalGuard::UseInlineRegion(const InlineRegion& region) {
  const int rows = region.top + region.height;
  const std::string& csr = terminal_.scroll_region;
  const std::string& cup = terminal_.move_cursor;
  // What curses has not written yet resets the scroll region, so it goes out
  // first: a refresh that draws nothing, since the screen counts as clear.
  clearok(stdscr, FALSE);
  clearok(curscr, FALSE);
  clearok(newscr, FALSE);
  refresh();
  std::string take;
  if (region.scroll > 0) take = WithNumbers(cup, rows - 1, 0) + std::string(region.scroll, '\n');
  take += WithNumbers(csr, region.top, rows - 1) + "\x1b[?6h";
  ssize_t ignored = write(fd_, take.data(), take.size());
  (void)ignored;
  resize_term(region.height, COLS);
  Repaint();
  return "\x1b[?6l" + WithNumbers(csr, 0, rows - 1) + WithNumbers(cup, region.top, 0) + "\x1b[J" +
         WithNumbers(cup, region.cursor.row, region.cursor.col);
}

void TerminalGuard::EnterCursesModes() {
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  // Esc acts well within a frame's time, unless the person's ESCDELAY says
  // otherwise (a slow link).
  set_escdelay(EscapeDelayMs(std::getenv("ESCDELAY")));
  // Reads never wait: Wait does, for input and signals at once.
  nodelay(stdscr, TRUE);
  const int previous = curs_set(0);
  if (saved_cursor_ < 0) saved_cursor_ = previous;
}

TerminalGuard::~TerminalGuard() {
  EndMouseReports(nullptr);
  GiveScreenBack();
  if (in_ != nullptr) std::fclose(in_);
  if (out_ != nullptr) std::fclose(out_);
  if (handlers_installed_) tcsetattr(fd_, TCSADRAIN, &saved_termios);
  if (handlers_installed_) RestoreDialogSignals();
  close(fd_);
  RaiseNotedTermination();
}

// When several things are waiting, they are taken in this order:
//   1. a terminating signal                          End
//   2. a stop (SIGTSTP, SIGTTIN, SIGTTOU)            Redraw, once continued
//   3. a new size (SIGWINCH), a continue (SIGCONT)   Redraw
//   4. keys and mouse events, as they were sent      Key, Mouse
//   5. the terminal hung up, after what it sent      End
//   6. one of the others is readable                 Ready
//   7. nothing for tick                              Idle
TerminalInput TerminalGuard::Wait(std::array<int, 2> others, std::chrono::milliseconds tick,
                                  bool take_keys) {
  bool hung_up = false;
  bool other_ready = false;
  bool timed_out = false;
  for (;;) {
    if (std::optional<TerminalInput> noted = TakeSignal()) return *noted;
    if (screen_ == nullptr) return TerminalInput::Of(TerminalInput::Kind::End);  // after Suspend
    if (LetWaitingResizeIn()) continue;
    if (std::optional<TerminalInput> typed =
            take_keys ? ReadTerminalInput() : std::optional<TerminalInput>()) {
      if (InTheDialog(*typed)) return *typed;
      continue;
    }
    if (hung_up) return TerminalInput::Of(TerminalInput::Kind::End);
    if (other_ready) return TerminalInput::Of(TerminalInput::Kind::Ready);
    if (timed_out) return TerminalInput::Of(TerminalInput::Kind::Idle);
    // A descriptor of -1 is not polled.
    const short keys = take_keys ? POLLIN : 0;
    pollfd entries[3] = {{fd_, keys, 0}, {others[0], POLLIN, 0}, {others[1], POLLIN, 0}};
    const auto ms = tick.count();
    const timespec wait{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
    Park();
    // The noted signals are let in only here, so one that lands just
    // before the wait ends it at once.
    const int ready = ppoll(entries, 3, &wait, &WaitingSignalMask());
    timed_out = ready == 0;
    if (ready < 0 ? errno != EINTR : (entries[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      hung_up = true;
    }
    other_ready = ready > 0 && (entries[1].revents != 0 || entries[2].revents != 0);
  }
}

bool TerminalGuard::InTheDialog(TerminalInput& input) const {
  if (input.kind != TerminalInput::Kind::Mouse || !inline_) return true;
  // The terminal reports the mouse on the whole screen.
  input.mouse.row -= inline_->top;
  return input.mouse.row >= 0;
}

// A new size resets the terminal's scroll region, which the region's lines
// are drawn in: none is drawn before the region is found again.
bool TerminalGuard::LetWaitingResizeIn() {
  if (!inline_ || !ResizeWaiting()) return false;
  const timespec now{0, 0};
  ppoll(nullptr, 0, &now, &WaitingSignalMask());
  return true;
}

std::optional<TerminalInput> TerminalGuard::TakeSignal() {
  const NotedSignals noted = TakeNotedSignals();
  if (noted.terminate != 0) return TerminalInput::Of(TerminalInput::Kind::End);
  if (noted.stop != 0) {
    StopAndTakeBack(noted.stop);  // takes the size on the way back
  } else if (noted.resize || noted.continued) {
    // Continued after a stop from outside: the size may have changed meanwhile.
    Resize();
  } else {
    return std::nullopt;
  }
  // Without the terminal back there is nothing left to show the dialog on.
  if (screen_ == nullptr) return TerminalInput::Of(TerminalInput::Kind::End);
  return TerminalInput::Of(TerminalInput::Kind::Redraw);
}

void TerminalGuard::DropTypedAhead() {
  tcflush(fd_, TCIFLUSH);
  flushinp();
  DropPendingInput();
}

void TerminalGuard::Suspend() { StopAndTakeBack(SIGTSTP); }

// Whoever gets the terminal next (the console, or a shell on a stop) must not
// be handed reports that were on their way.
void TerminalGuard::EndMouseReports(std::string* typed) {
  if (screen_ == nullptr || !mouse_on_) return;
  mousemask(0, nullptr);
  const std::string drained = DrainMouseReports(fd_, terminal_.ask_cursor);
  DropPendingInput();
  if (typed == nullptr) {
    // Curses' own queue goes with its screen; the terminal's is left alone.
    HandToConsole(drained);
    return;
  }
  *typed += drained;
  flushinp();
}

void TerminalGuard::StopAndTakeBack(int stop_signal) {
  // Keys typed as the stop came were meant for the dialog: it takes them up
  // once continued, and the shell never sees them.
  std::string typed;
  EndMouseReports(&typed);
  GiveScreenBack();
  StopAsIfSignalled(stop_signal);
  // Continued: take the terminal again as it is now; the cursor may be
  // elsewhere and the size another.
  if (!TakeScreen()) return;
  PushBack(typed);
}

void TerminalGuard::PushBack(const std::string& typed) {
  const std::string keys = WithoutMouseReports(WithoutCursorAnswers(typed));
  // Pushed back last first; what does not fit in curses' queue is lost.
  for (auto byte = keys.rbegin(); byte != keys.rend(); ++byte) {
    if (ungetch(static_cast<unsigned char>(*byte)) == ERR) break;
  }
}

void TerminalGuard::Resize() {
  if (screen_ == nullptr) return;
  if (inline_) {
    FindRegionAgain();
    return;
  }
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  Repaint();
}

// The terminal moves the text, and a terminal that rewraps its lines to the
// new width (tmux) rewraps the text above and the dialog's rows: no line
// number of before holds. The cursor, which waits at the region's first
// cell there (where each drawing leaves it too), went with it, so where the
// terminal says it is now is where the region starts; a terminal that keeps
// its rows moved the cursor on the focus with the region, as far from its
// top as before. (Terminals put their
// scroll region back to the whole screen on a new height, so even in origin
// mode the answer counts from the screen's top.) Without that answer, the
// region is cleared from the cursor down and taken again from the screen's
// foot, so the text above is never written over.
void TerminalGuard::FindRegionAgain() {
  const std::optional<int> rows = ScreenRows(fd_);
  const CursorReply reply = CursorQuery::ForTheRun().Ask(fd_, terminal_.ask_cursor);
  std::optional<CursorPosition> from;
  // Where the cursor stood in the region: at its first cell, or on the focus.
  int row_in_region = 0, col_in_region = 0;
  if (!rewraps_lines_) getyx(curscr, row_in_region, col_in_region);
  if (reply.position && rows) {
    const int top = std::clamp(reply.position->row - std::max(row_in_region, 0), 0, *rows - 1);
    // The prompt's line, when the region began below it, is the one above.
    const bool prompt_above = inline_->cursor.row < inline_->top && top > 0;
    from = prompt_above ? CursorPosition{top - 1, inline_->cursor.col} : CursorPosition{top, 0};
    give_back_ = "\x1b[?6l" + WithNumbers(terminal_.scroll_region, 0, *rows - 1) +
                 WithNumbers(terminal_.move_cursor, top, 0) + "\x1b[J";
  } else if (rows) {
    const int height = std::clamp(std::max(min_rows_, *rows * 3 / 5), 1, std::max(*rows - 1, 1));
    // The scroll region is put back around the cursor, which must stay.
    // A cursor left on the focus first goes up to the region's first row.
    std::string clear =
        "\x1b"
        "7\x1b[r\x1b"
        "8";
    if (row_in_region > 0) clear += "\x1b[" + std::to_string(row_in_region) + "A";
    clear += "\r\x1b[J" + std::string(height - 1, '\n');
    ssize_t ignored = write(fd_, clear.data(), clear.size());
    (void)ignored;
    from = CursorPosition{*rows - height, 0};
    give_back_.clear();
  }
  parked_ = false;  // where curses' moves may go again
  GiveScreenBack();
  TakeScreen(from);
  PushBack(reply.before + reply.after);
}

void TerminalGuard::Park() {
  if (!inline_ || parked_ || screen_ == nullptr) return;
  parked_ = true;
  int row = 0, col = 0;
  if (!rewraps_lines_) getyx(curscr, row, col);
  const std::string park =
      "\x1b[?6l" +
      WithNumbers(terminal_.move_cursor, inline_->top + std::max(row, 0), std::max(col, 0));
  ssize_t ignored = write(fd_, park.data(), park.size());
  (void)ignored;
}

void TerminalGuard::Unpark() {
  if (!parked_) return;
  parked_ = false;
  int row = 0, col = 0;
  getyx(curscr, row, col);
  // The scroll region again, in case a new size has just reset it, and
  // origin mode on, which moves the cursor home: it goes back where curses
  // left it.
  const int bottom = inline_->top + inline_->height - 1;
  const std::string back = WithNumbers(terminal_.scroll_region, inline_->top, bottom) + "\x1b[?6h" +
                           WithNumbers(terminal_.move_cursor, std::max(row, 0), std::max(col, 0));
  ssize_t ignored = write(fd_, back.data(), back.size());
  (void)ignored;
}

void TerminalGuard::Repaint() { clearok(curscr, TRUE); }

int TerminalGuard::rows() const { return LINES; }

int TerminalGuard::cols() const { return COLS; }

void TerminalGuard::SetMouse(bool on) {
  mousemask(on ? kMouseEvents : 0, nullptr);
  // Clicks are told apart by the dialog, so curses need not wait for them.
  mouseinterval(0);
  mouse_on_ = on;
  // SGR reports have no limit of 223 columns; asked for whatever kmous
  // names (tmux's and screen's entries name the old form), and read by the
  // key reader where curses does not read them.
  const bool reports = on && has_mouse();
  if (reports || screen_ != nullptr) {
    const std::string_view sgr = reports ? "\x1b[?1006h" : "\x1b[?1006l";
    ssize_t ignored = write(fd_, sgr.data(), sgr.size());
    (void)ignored;
  }
  TakeSgrMouse(reports);
}

}  // namespace terminal_dialog
