#include "line_dialog/curses_support.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include "text/name_display.h"

namespace line_dialog {

std::optional<std::string> WhyCursesCannotDraw(const char* term) {
  if (term == nullptr || *term == '\0') return "TERM is not set";
  const std::string named = "TERM=" + text::DisplayName(term).text;
  int status = 0;
  if (setupterm(term, STDERR_FILENO, &status) != OK) {
    if (status < 0) return "no terminal descriptions can be found";
    // A printing terminal is found but refused.
    if (status > 0) return named + " cannot place the cursor";
    return named + " is not known to curses";
  }
  const char* cup = tigetstr(const_cast<char*>("cup"));
  const bool places = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  // Read only to look; the dialog's own start reads it again.
  del_curterm(cur_term);
  if (!places) return named + " cannot place the cursor";
  return std::nullopt;
}

}  // namespace line_dialog
