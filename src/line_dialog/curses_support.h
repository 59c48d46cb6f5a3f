// Whether curses can draw a dialog on the terminal that TERM names: its
// description must be there and must be able to place the cursor.
#pragma once

#include <optional>
#include <string>

namespace line_dialog {

// Why not, as a phrase for the user ("TERM=dumb cannot place the cursor");
// nothing when it can. term is TERM's value, null when it is unset.
std::optional<std::string> WhyCursesCannotDraw(const char* term);

}  // namespace line_dialog
