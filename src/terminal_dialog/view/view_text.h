// Texts made safe to draw (through name_display), and the column arithmetic
// on safe texts that the field's scrolling needs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace terminal_dialog {

// Control bytes and invalid UTF-8 become visible escapes (\x1b, \n).
std::string SafeText(std::string_view bytes);
// Columns that a safe text takes.
int ShownWidth(std::string_view safe);
// A name made safe and shortened in the middle to fit width columns, so
// that its end (the extension) stays visible.
std::string FitName(std::string_view bytes, int width);
// A safe text cut at the end to fit width columns.
std::string CutToWidth(std::string_view safe, int width);
// What the file-name field shows in width columns: the part of its text
// around the cursor, with a column left for the cursor after it.
struct FieldWindow {
  std::string text;  // safe, at most width columns
  int cells = 0;
  int cursor_col = 0;  // from the window's left edge
};
FieldWindow FieldWindowFor(std::string_view bytes, std::size_t cursor, int width);
// The byte offset at a column of that window (a click in the field): before
// the character drawn there, or the end.
std::size_t FieldOffsetAt(std::string_view bytes, std::size_t cursor, int width, int column);

}  // namespace terminal_dialog
