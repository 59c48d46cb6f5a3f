#include "terminal_dialog/view/view_text.h"

#include <wchar.h>
#include <algorithm>
#include <vector>

#include "text/name_display.h"
#include "text/utf8.h"

namespace terminal_dialog {
namespace {

struct Piece {
  std::size_t begin, end;
  int width;
};

// The safe text split into what the terminal draws as one unit.
std::vector<Piece> Pieces(std::string_view safe) {
  std::vector<Piece> pieces;
  for (std::size_t at = 0; at < safe.size();) {
    const text::Utf8Unit unit = text::DecodeUtf8(safe, at);
    const int width = wcwidth(static_cast<wchar_t>(unit.code));
    pieces.push_back({at, at + unit.length, width < 0 ? 1 : width});
    at += unit.length;
  }
  return pieces;
}

}  // namespace

std::string SafeText(std::string_view bytes) { return text::DisplayName(bytes).text; }

int ShownWidth(std::string_view safe) {
  int width = 0;
  for (const Piece& piece : Pieces(safe)) width += piece.width;
  return width;
}

std::string CutToWidth(std::string_view safe, int width) {
  int used = 0;
  std::size_t end = 0;
  for (const Piece& piece : Pieces(safe)) {
    if (used + piece.width > width) break;
    used += piece.width;
    end = piece.end;
  }
  return std::string(safe.substr(0, end));
}

FieldWindow FieldWindowFor(std::string_view bytes, std::size_t cursor, int width) {
  const auto cells = static_cast<std::size_t>(std::max(width, 1));
  const std::size_t start = text::EditTextStart(bytes, cursor, cells - 1);
  const text::DisplayText shown = text::DisplayEditText(bytes.substr(start), cells);
  const text::DisplayText before =
      text::DisplayEditText(bytes.substr(start, cursor - start), cells);
  return {shown.text, static_cast<int>(shown.cells), static_cast<int>(before.cells)};
}

std::size_t FieldOffsetAt(std::string_view bytes, std::size_t cursor, int width, int column) {
  const auto cells = static_cast<std::size_t>(std::max(width, 1));
  std::size_t at = text::EditTextStart(bytes, cursor, cells - 1);
  std::size_t used = 0;
  while (at < bytes.size()) {
    const std::size_t length = text::DecodeUtf8(bytes, at).length;
    used += text::DisplayEditText(bytes.substr(at, length), cells).cells;
    if (used > static_cast<std::size_t>(std::max(column, 0))) return at;
    at += length;
  }
  return bytes.size();
}

std::string FitName(std::string_view bytes, int width) {
  return text::DisplayName(bytes, static_cast<std::size_t>(std::max(width, 1))).text;
}

}  // namespace terminal_dialog
