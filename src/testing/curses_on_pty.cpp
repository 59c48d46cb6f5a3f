#include "testing/curses_on_pty.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <optional>

#include "terminal_dialog/terminal/key_reader.h"

namespace testing_support {

using terminal_dialog::Key;
using terminal_dialog::TerminalInput;

CursesOnPty::CursesOnPty(const char* term) {
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) return;
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  in_ = fdopen(slave, "r");
  out_ = fdopen(dup(slave), "w");
  if (in_ == nullptr || out_ == nullptr) return;
  screen_ = newterm(term, out_, in_);
  if (screen_ == nullptr) return;
  set_term(screen_);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  // Far above the time a loaded machine takes to pass the bytes on.
  set_escdelay(200);
  terminal_dialog::DefineKeySequences();
}

CursesOnPty::~CursesOnPty() {
  if (screen_ != nullptr) {
    endwin();
    delscreen(screen_);
  }
  if (in_ != nullptr) std::fclose(in_);
  if (out_ != nullptr) std::fclose(out_);
  if (master_ >= 0) close(master_);
}

std::vector<Key> CursesOnPty::KeysOf(std::string_view bytes) {
  char drawn[4096];
  while (read(master_, drawn, sizeof drawn) > 0) {
  }
  if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return {};
  pollfd arrived{fileno(in_), POLLIN, 0};
  if (poll(&arrived, 1, 10000) != 1) return {};
  std::vector<Key> keys;
  while (std::optional<TerminalInput> input = terminal_dialog::ReadTerminalInput()) {
    if (input->kind == TerminalInput::Kind::Key) keys.push_back(input->key);
  }
  return keys;
}

}  // namespace testing_support
