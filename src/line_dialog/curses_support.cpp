#include "line_dialog/curses_support.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <map>

#include "text/name_display.h"

namespace line_dialog {
std::string Capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  // NOLINTNEXTLINE(performance-no-int-to-ptr): tigetstr's (char*)-1, "not a string capability"
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

TerminalDescription ReadTerminalDescription(const char* term) {
  TerminalDescription description;
  if (term == nullptr || *term == '\0') {
    description.cannot_draw = "TERM is not set";
    return description;
  }
  const std::string named = "TERM=" + text::DisplayName(term).text;
  int status = 0;
  if (setupterm(term, STDERR_FILENO, &status) != OK) {
    if (status < 0) {
      description.cannot_draw = "no terminal descriptions can be found";
    } else if (status > 0) {
      // A printing terminal is found but refused.
      description.cannot_draw = named + " cannot place the cursor";
    } else {
      description.cannot_draw = named + " is not known to curses";
    }
    return description;
  }
  description.alternate_screen = !Capability("smcup").empty();
  description.scroll_region = Capability("csr");
  description.move_cursor = Capability("cup");
  description.clear = Capability("clear");
  description.ask_cursor = Capability("u7");
  // Copied out: the dialog's curses screen loads its own.
  del_curterm(cur_term);
  if (description.move_cursor.empty()) description.cannot_draw = named + " cannot place the cursor";
  return description;
}

const TerminalDescription& TerminalDescriptionFor(const char* term) {
  static std::map<std::string, TerminalDescription, std::less<>> read;
  const std::string key = term == nullptr ? std::string() : std::string(term);
  auto found = read.find(key);
  if (found == read.end()) found = read.emplace(key, ReadTerminalDescription(term)).first;
  return found->second;
}

}  // namespace line_dialog
