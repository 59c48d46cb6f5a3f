// Where the dialog draws on a terminal without an alternate screen: in the
// lines below the prompt, the screen scrolled up first when too few are
// left, as fzf's --height mode does. The text above stays where it was, and
// the lines are given back cleared, with the cursor where it was.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace terminal_dialog {

struct CursorPosition {
  int row = 0, col = 0;  // 0-based
  friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

// The answer ("ESC [ row ; col R", or with a C1 CSI) in bytes, if they hold
// one: the position, and where the answer starts and ends.
struct CursorAnswer {
  CursorPosition position;
  std::size_t start = 0, end = 0;
};
std::optional<CursorAnswer> FindCursorAnswer(std::string_view bytes);

struct InlineRegion {
  int top = 0;  // the region's first line; it reaches the screen's last
  int height = 0;
  int scroll = 0;         // lines the screen is scrolled up first
  CursorPosition cursor;  // where the cursor goes back to, after the scroll
  friend bool operator==(const InlineRegion&, const InlineRegion&) = default;
};

// The lines for a dialog of at least min_rows on a screen of rows lines:
// every line below the cursor's (and its own, while nothing is written on
// it), and at least three fifths of the screen; the line of the prompt
// always stays.
InlineRegion PlaceInlineRegion(int rows, CursorPosition cursor, int min_rows);

}  // namespace terminal_dialog
