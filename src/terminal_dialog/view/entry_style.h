// How the list colours its entries on this terminal: by LS_COLORS (or its
// defaults), unless NO_COLOR says no or the terminal has no colours; the
// styles become curses attributes and colour pairs, made as they are needed.
#pragma once

#include <curses.h>

#include <map>
#include <utility>

#include "file_dialog/listing/entry_details.h"
#include "terminal_dialog/view/ls_colors.h"

namespace terminal_dialog {

class EntryStyle {
 public:
  // From the environment and the terminal curses drives; after it started.
  static EntryStyle ForTerminal();
  // Given: for the tests.
  EntryStyle(bool colors_on, EntryColors colors, int terminal_colors, int color_pairs);

  bool colors_on() const { return colors_on_; }
  // The attributes for an entry's name, A_NORMAL without colours.
  attr_t AttributesOf(const file_dialog::EntryDetails& entry, std::string_view name);
  // The same for a style, a colour the terminal lacks left out.
  attr_t AttributesOf(const TextStyle& style);

 private:
  int Pair(int foreground, int background);

  bool colors_on_;
  EntryColors colors_;
  int terminal_colors_;
  int color_pairs_;
  std::map<std::pair<int, int>, int> pairs_;
};

}  // namespace terminal_dialog
