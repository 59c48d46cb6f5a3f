// Draws a dialog model on the curses screen: title, folder, the rows that
// fit, the file-name field, the types, the buttons, a message line and key
// help; and tells which control a mouse position falls on.
#pragma once

#include <cstddef>
#include <string>

#include "file_dialog/dialog_model.h"
#include "terminal_dialog/model/line_edit.h"

namespace terminal_dialog {

enum class Focus { List, Field, Types, Ok, Cancel };

// A question or message drawn over the dialog; its buttons answer it.
struct Overlay {
  enum class Kind { None, Message, Question };
  Kind kind = Kind::None;
  std::string text;          // already safe to show
  bool yes_focused = false;  // Question: which button Enter takes
};

struct ViewState {
  const file_dialog::DialogModel* model = nullptr;
  const LineEdit* field = nullptr;
  Focus focus = Focus::Field;
  std::size_t top = 0;  // the first row shown
  std::string message;  // the message line, safe to show
  Overlay overlay;
  bool mouse_on = true;
  bool show_help = false;
};

struct Layout {
  int rows = 0, cols = 0;
  bool too_small = false;
  int list_top = 0;  // first screen line of rows
  int list_rows = 0;
  int field_row = 0, types_row = 0;
  int input_col = 0, input_width = 0;  // the field and the type box
  int button_col = 0, button_width = 0;
};

inline constexpr int kMinRows = 12;
inline constexpr int kMinCols = 44;

Layout LayoutFor(int rows, int cols);

// Moves top so that the selection is on screen.
std::size_t ScrollToSelection(std::size_t top, std::size_t selected, int list_rows);

void DrawDialog(const ViewState& state, const Layout& layout);

struct Hit {
  enum class Kind { None, Row, Field, Types, Ok, Cancel, Yes, No };
  Kind kind = Kind::None;
  std::size_t row = 0;
};
Hit HitTest(const ViewState& state, const Layout& layout, int y, int x);

}  // namespace terminal_dialog
