// Reads what the terminal has sent, through curses and without waiting:
// keys, where an Escape with a key right behind it is that key with Alt, and
// the mouse events the dialog uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "terminal_dialog/terminal/key.h"

namespace terminal_dialog {

struct MouseEvent {
  // The left button's press and release; Click is both at once, where
  // curses folds them into one.
  enum class Kind { Press, Release, Click, WheelUp, WheelDown };
  Kind kind = Kind::Click;
  int row = 0, col = 0;  // the screen cell, 0-based
};

// One thing for the dialog loop to act on.
struct TerminalInput {
  enum class Kind {
    Key,
    Mouse,
    Redraw,  // the screen was given back and taken again, or changed size
    Idle,    // nothing came for a while
    Ready,   // the other descriptor waited on can be read
    End,     // a terminating signal, or the terminal is gone
    Paste,   // text pasted, line ends and all
  };
  Kind kind = Kind::Idle;
  Key key;
  MouseEvent mouse;
  std::string text;  // a paste's bytes

  static TerminalInput Of(Kind kind) {
    TerminalInput input;
    input.kind = kind;
    return input;
  }
};

// Teaches curses the sequences of Alt with an arrow that xterm and its kin
// send (ESC [ 1 ; 3 A) where the terminal's description has none of them,
// and notes how the terminal TERM names sends Ctrl with an arrow; after
// keypad mode is on.
void DefineKeySequences();

// What asks the terminal to send keys as the reader reads them best (on),
// and what puts it back as it was (off): xterm's Alt and Meta as an ESC
// before the key, where terminfo names xterm's eight-bit input (smm); in
// a UTF-8 locale xterm otherwise sends Alt-H as the letter è.
std::string KeyModes(bool on);

// Whether a line end with more text right behind it is taken as a paste:
// for a terminal that terminfo gives no bracketed paste (where one arrives
// anyway, its marks tell). Off, such a line end is Enter, and keys typed
// ahead act in order.
void TellPastesByLineEnds(bool on);

// Whether SGR mouse reports (ESC [ < b ; x ; y M) that curses does not read
// itself (its terminfo names the old form) are taken as mouse events; the
// terminal guard asks for them with the mouse on.
void TakeSgrMouse(bool on);

// Forgets mouse events read but not yet handed out (a dialog that ended
// between a press and its release leaves them).
void DropPendingInput();

// The bytes as typed, without the mouse reports among them (ESC [ < ... M
// or m, and ESC [ M with its three bytes); a report cut short at the end
// goes too.
std::string WithoutMouseReports(std::string_view bytes);

// The next key, mouse event or paste that curses holds or can read now, if
// any. A paste is what comes between the marks of bracketed paste, or,
// where the terminal sends none, a line end with more text right behind it
// in what was read.
std::optional<TerminalInput> ReadTerminalInput();

// The bytes a typed character stands for, in the locale it was read in. A
// byte that the locale has no printable character for comes as a character
// of its own (U+DC80 to U+DCFF) and gives that byte back.
std::string TypedText(char32_t ch);

// Turns what ncurses' wget_wch returned into a Key; status is its return
// value (OK or KEY_CODE_YES), code the character or key code. A byte that
// stands for a named key alone (Enter's CR, Tab, DEL) comes as that key.
Key KeyFromCurses(int status, std::uint32_t code);

}  // namespace terminal_dialog
