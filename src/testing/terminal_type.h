// The kinds of terminal that the pty driver's emulator can play.
#pragma once

#include <optional>
#include <string>

namespace testing_support {

enum class TerminalType {
  Xterm,         // alternate screen, xterm's keys, mouse reporting
  LinuxConsole,  // no alternate screen; the console's keys (F1 "ESC [ [ A", Home
                 // "ESC [ 1 ~") and palette sequences ("ESC ] R", "ESC ] P nrrggbb")
  Vt100,         // no alternate screen; Backspace sends BS; no Home, End, Page or Delete key
  Dumb,          // cannot place the cursor: ESC shows as "^[", and only plain keys exist
};

// What a TERM value makes the emulator play: xterm for names it does not
// know and for no TERM, since a person's terminal is what it is whatever
// TERM claims.
TerminalType TerminalTypeFor(const std::optional<std::string>& term);

const char* TerminalTypeName(TerminalType type);

}  // namespace testing_support
