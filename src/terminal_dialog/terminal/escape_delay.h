// How long curses waits after an Escape for the rest of a key's sequence.
#pragma once

namespace terminal_dialog {

// The program's own: a terminal sends a key's sequence in one write, so a
// lone Escape is known for what it is soon after.
constexpr int kOwnEscapeDelayMs = 10;

// ESCDELAY's value as ncurses reads it (a whole number of milliseconds, 0,
// octal or hex as C writes them), when it is set and reads so; else the
// program's own.
int EscapeDelayMs(const char* escdelay);

}  // namespace terminal_dialog
