// Owns the controlling terminal while a dialog is up: /dev/tty in curses
// mode on the alternate screen, with keypad, mouse and cursor set, and the
// signals that must give the terminal back. Everything it changes is undone
// in reverse order when it goes away.
#pragma once

#include <cstdio>
#include <memory>

struct screen;

namespace terminal_dialog {

// What the signal handlers have noted since the last look.
enum class TerminalEvent { None, Resize, Suspend, Continued, Terminate };

class TerminalGuard {
 public:
  // Null without a controlling terminal, or when curses cannot drive it.
  static std::unique_ptr<TerminalGuard> Open();
  // Restores the terminal; then a terminating signal that arrived while the
  // dialog was up takes its usual effect.
  ~TerminalGuard();
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  TerminalEvent TakeEvent();

  // Gives the terminal back, stops the process group and takes the
  // terminal again once resumed. The caller redraws.
  void Suspend();
  // Takes the terminal's new size. The caller redraws.
  void Resize();

  void SetMouse(bool on);
  bool mouse() const { return mouse_on_; }

  // True when the terminal is gone (hung up), so reading is pointless.
  bool HungUp() const;

 private:
  explicit TerminalGuard(int fd);
  bool Start();
  void EnterCursesModes();

  int fd_;
  struct ::screen* screen_ = nullptr;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  bool handlers_installed_ = false;
  bool mouse_on_ = false;
  int saved_cursor_ = -1;
};

}  // namespace terminal_dialog
