// Draws a dialog model on the curses screen: title, folder, the rows that
// fit, the file-name field, the types, the buttons, a message line and the
// key row it is handed; and tells which control a mouse position falls on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "terminal_dialog/model/dialog_model.h"

namespace terminal_dialog {

struct Layout {
  int rows = 0, cols = 0;
  bool too_small = false;
  int list_top = 0;  // first screen line of rows
  int list_rows = 0;
  int field_row = 0, types_row = 0;
  int input_col = 0, input_width = 0;  // the field and the type box
  int button_col = 0, button_width = 0;
  // The terminal's cursor stays at the first cell; the caret is drawn.
  bool caret_drawn = false;
};

inline constexpr int kMinRows = 12;
inline constexpr int kMinCols = 40;

Layout LayoutFor(int rows, int cols);

// Moves top so that the selection is on screen.
std::size_t ScrollToSelection(std::size_t top, std::size_t selected, int list_rows);

// How far a long message over the dialog can be scrolled, and how many of
// its lines show at once.
struct MessageLines {
  std::size_t last_first = 0;
  std::size_t shown = 0;
};
MessageLines MessageLinesFor(const DialogModel& model, const Layout& layout);

class EntryStyle;
// key_row: the keys that work where the focus is, entries two blanks apart
// (all ASCII); as many whole ones as fit are drawn on the bottom line.
void DrawDialog(const DialogModel& model, const Layout& layout, EntryStyle& style,
                std::string_view key_row);

struct Hit {
  enum class Kind {
    None,
    Row,
    Heading,     // sort_key
    FolderLine,  // the places to look in
    NewFolder,
    Field,  // col: from the field's text's left edge
    Types,
    Ok,
    Cancel,
    Yes,  // a question's Yes, a message's OK, a new folder's OK
    No,
    Choice,   // row: the drop-down's line
    Outside,  // off the drop-down or the box over the dialog
  };
  Kind kind = Kind::None;
  std::size_t row = 0;
  file_dialog::SortKey sort_key = file_dialog::SortKey::Name;
  int col = 0;
};
Hit HitTest(const DialogModel& model, const Layout& layout, int y, int x);
// Whether a screen cell is inside the list's box, on a row or below the last.
bool InList(const Layout& layout, int y, int x);

}  // namespace terminal_dialog
