// What an escape sequence a terminal sent stands for. Terminals send keys as
// CSI (ESC [) and SS3 (ESC O) sequences with the modifiers as a number, each
// family with its own letters and numbers; the Linux console's F1 to F5
// (ESC [ [ A to E) and rxvt's modifier endings ($ ^ @) break the grammar.
// A sequence of a key not bound, a report or a string (OSC and its kin) is
// known whole, so that none of it is taken as typed text.
#pragma once

#include <cstddef>
#include <string_view>

#include "terminal_dialog/terminal/key.h"

namespace terminal_dialog {

struct EscapeSequence {
  enum class Kind {
    Incomplete,  // more bytes are needed to tell
    Key,         // key holds what it stands for
    Dropped,     // whole, but nothing the dialog uses
    PasteStart,  // bracketed paste: ESC [ 200 ~
    PasteEnd,    // ESC [ 201 ~
    Mouse,       // an SGR mouse report, ESC [ < ... M or m
  };
  Kind kind = Kind::Incomplete;
  // Bytes it takes from the start, ESC included; for a sequence cut short by
  // a control byte, the bytes before it (the control byte starts anew).
  std::size_t length = 0;
  Key key;
  char final = 0;  // a CSI or SS3 sequence's last byte
  // A mouse report's button number, cell (1-based, as sent) and whether
  // it is a release (m).
  struct {
    int button = 0, col = 0, row = 0;
    bool release = false;
  } mouse;
};

// bytes start with ESC and an introducer: [ O ] P _ ^.
EscapeSequence ReadEscapeSequence(std::string_view bytes);

// Whether a byte after ESC starts a sequence, rather than being a key with Alt.
bool StartsSequence(char byte);

}  // namespace terminal_dialog
