// Texts made safe to draw (through name_display), and the column arithmetic
// on safe texts that the field's scrolling needs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace terminal_dialog {

// A text to draw and the columns it takes, measured once.
struct ShownText {
  std::string text;
  int cells = 0;
};

// Control bytes and invalid UTF-8 become visible escapes (\x1b, \n).
std::string SafeText(std::string_view bytes);
// Columns that a safe text takes.
int ShownWidth(std::string_view safe);
// A name made safe and shortened in the middle to fit width columns, so
// that its end (the extension) stays visible.
ShownText FitName(std::string_view bytes, int width);
// A safe text cut at the end to fit width columns; reads only what fits.
ShownText CutToWidth(std::string_view safe, int width);
// The text with blanks after it up to width columns.
std::string Padded(ShownText shown, int width);
// A safe text in lines of at most width columns, broken at its line ends
// and, where a line is full, after its last blank; a word longer than a
// line is cut.
std::vector<std::string> WrapText(std::string_view safe, int width);
// The first entries of a row of them, two blanks apart, that fit in width
// bytes whole: where the row is short, the first ones are what matters most.
std::string_view FirstEntries(std::string_view row, std::size_t width);
// What the file-name field shows in width columns: the part of its text
// around the cursor, with a column left for the cursor after it.
struct FieldWindow {
  std::string text;  // safe, at most width columns
  int cells = 0;
  int cursor_col = 0;  // from the window's left edge
};
FieldWindow FieldWindowFor(std::string_view bytes, std::size_t cursor, int width);
// That window's text with blanks after it up to width columns, as a field
// is drawn.
std::string PaddedField(std::string_view bytes, std::size_t cursor, int width);
// The byte offset at a column of that window (a click in the field): before
// the character drawn there, or the end.
std::size_t FieldOffsetAt(std::string_view bytes, std::size_t cursor, int width, int column);

}  // namespace terminal_dialog
