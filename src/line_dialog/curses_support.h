// What the dialogs need to know of the terminal that TERM names, from its
// terminfo description: whether curses can draw a dialog there (the
// description must be there and must be able to place the cursor), and what
// a dialog that shares the screen below the prompt sends.
#pragma once

#include <optional>
#include <string>

namespace line_dialog {

struct TerminalDescription {
  // Why curses cannot draw, as a phrase for the user ("TERM=dumb cannot
  // place the cursor"); nothing when it can.
  std::optional<std::string> cannot_draw;
  bool alternate_screen = false;  // smcup
  // Empty where the terminal has none.
  std::string scroll_region;  // csr
  std::string move_cursor;    // cup
  std::string clear;          // clear
  std::string ask_cursor;     // u7, which the terminal answers with where its cursor is
};

// The string capability of the terminal curses has loaded now; empty where
// it has none.
std::string Capability(const char* name);

// Read now; term is TERM's value, null when it is unset.
TerminalDescription ReadTerminalDescription(const char* term);

// Read once in a run for each value of TERM: the description does not
// change while the program runs, and every dialog starts with it.
const TerminalDescription& TerminalDescriptionFor(const char* term);

}  // namespace line_dialog
