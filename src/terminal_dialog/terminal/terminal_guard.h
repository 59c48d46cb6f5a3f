// Owns the controlling terminal while a dialog is up: /dev/tty in curses
// mode on the alternate screen (or, on a terminal without one, in the lines
// below the prompt), with keypad, mouse and cursor set, and the signals that
// must give the terminal back. Everything it changes is undone in reverse
// order when it goes away. The dialog reaches the terminal only through it:
// input, the screen's size, a full repaint.
#pragma once

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "line_dialog/curses_support.h"
#include "terminal_dialog/terminal/inline_region.h"
#include "terminal_dialog/terminal/key_reader.h"

struct screen;

namespace terminal_dialog {

class TerminalGuard {
 public:
  // Null without a controlling terminal (why left empty), or when the
  // terminal cannot be taken or curses cannot drive it (why names what
  // failed and why). min_rows: what the dialog needs where it shares the
  // screen; terminal: what TERM's description says, already read.
  static std::unique_ptr<TerminalGuard> Open(int min_rows,
                                             const line_dialog::TerminalDescription& terminal,
                                             std::string& why);
  // Restores the terminal; then a terminating signal that arrived while the
  // dialog was up takes its usual effect.
  ~TerminalGuard();
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  // Waits for a key, a mouse event or a signal, whichever comes first, and
  // for one of others to be readable (-1: none), or for tick to pass; a stop
  // or a new size is dealt with here and comes back as Redraw. When several
  // are waiting, they are taken in the order of the table in the definition.
  // Without take_keys, keys and mouse stay unread, in order, for a later Wait.
  static constexpr std::chrono::milliseconds kIdleTick{250};
  TerminalInput Wait(std::array<int, 2> others = {-1, -1},
                     std::chrono::milliseconds tick = kIdleTick, bool take_keys = true);

  // Drops what was typed before the dialog could be seen.
  void DropTypedAhead();

  // Gives the terminal back, stops the process group as Ctrl-Z would and
  // takes the terminal again once continued. The caller redraws; when the
  // terminal cannot be taken again, the next Wait ends the dialog.
  void Suspend();
  // Takes the terminal's new size. The caller redraws.
  void Resize();
  // The next refresh draws the whole screen, not only what changed.
  void Repaint();
  // Before curses draws: while the dialog waits, the terminal is set for a
  // new size to be found, not for drawing (nothing is sent when idle).
  void PrepareToDraw() { Unpark(); }

  int rows() const;
  int cols() const;

  void SetMouse(bool on);
  bool mouse() const { return mouse_on_; }
  // Whether the dialog has the lines below the prompt rather than the screen.
  bool shares_screen() const { return inline_.has_value(); }
  // Whether the terminal's cursor waits at the region's first cell, the
  // caret drawn instead: where the terminal rewraps its lines on a new
  // size, the only cell whose move tells where the region went. Elsewhere it
  // stands on the focus, where screen readers look.
  bool cursor_at_region_start() const { return inline_.has_value() && rewraps_lines_; }

 private:
  TerminalGuard(int fd, int min_rows, const line_dialog::TerminalDescription& terminal);
  // Empty once the terminal is taken, else what failed.
  std::string Start();
  // known: where the cursor is, already asked.
  bool TakeScreen(std::optional<CursorPosition> known = std::nullopt);
  void GiveScreenBack();
  // With typed, the keys read meanwhile are put there for the dialog;
  // without, those typed after the close go to the console.
  void EndMouseReports(std::string* typed);
  std::optional<InlineRegion> PlaceBelowPrompt(std::optional<CursorPosition> known) const;
  std::string UseInlineRegion(const InlineRegion& region);
  void FindRegionAgain();
  // While the dialog waits, origin mode is off, so that the terminal
  // answers where the cursor is in the screen's rows.
  void Park();
  void Unpark();
  void PushBack(const std::string& typed);
  void EnterCursesModes();
  void StopAndTakeBack(int stop_signal);
  std::optional<TerminalInput> TakeSignal();
  // Whether input read is for the dialog (a click above its lines is not);
  // a click's row becomes the dialog's.
  bool InTheDialog(TerminalInput& input) const;
  // Whether a new size was waiting, now noted.
  bool LetWaitingResizeIn();

  int fd_;
  int min_rows_;
  line_dialog::TerminalDescription terminal_;
  struct ::screen* screen_ = nullptr;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  bool handlers_installed_ = false;
  bool mouse_on_ = true;
  int saved_cursor_ = -1;
  // Set where the dialog shares the screen: its lines, and what gives them back.
  std::optional<InlineRegion> inline_;
  std::string give_back_;
  bool parked_ = false;
  // tmux rewraps every line to a new width; a plain terminal keeps its rows.
  bool rewraps_lines_ = std::getenv("TMUX") != nullptr;
};

}  // namespace terminal_dialog
