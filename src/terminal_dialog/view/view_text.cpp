#include "terminal_dialog/view/view_text.h"

#include <wchar.h>
#include <algorithm>
#include <utility>

#include "text/name_display.h"
#include "text/utf8.h"

namespace terminal_dialog {
namespace {

// What the terminal draws as one unit of a safe text.
struct Piece {
  std::size_t length;
  int width;
};

Piece PieceAt(std::string_view safe, std::size_t at) {
  const text::Utf8Unit unit = text::DecodeUtf8(safe, at);
  const int width = wcwidth(static_cast<wchar_t>(unit.code));
  return {unit.length, width < 0 ? 1 : width};
}

struct Prefix {
  std::size_t bytes = 0;
  int cells = 0;
};

// The longest start of the text that fits in width columns; a mark of no
// width after it goes with it.
Prefix FittingPrefix(std::string_view safe, int width) {
  Prefix prefix;
  while (prefix.bytes < safe.size()) {
    const Piece piece = PieceAt(safe, prefix.bytes);
    if (prefix.cells + piece.width > width) break;
    prefix.cells += piece.width;
    prefix.bytes += piece.length;
  }
  return prefix;
}

}  // namespace

std::string SafeText(std::string_view bytes) { return text::DisplayName(bytes).text; }

int ShownWidth(std::string_view safe) {
  int width = 0;
  for (std::size_t at = 0; at < safe.size();) {
    const Piece piece = PieceAt(safe, at);
    width += piece.width;
    at += piece.length;
  }
  return width;
}

ShownText CutToWidth(std::string_view safe, int width) {
  const Prefix prefix = FittingPrefix(safe, width);
  return {std::string(safe.substr(0, prefix.bytes)), prefix.cells};
}

std::string Padded(ShownText shown, int width) {
  shown.text.append(static_cast<std::size_t>(std::max(0, width - shown.cells)), ' ');
  return std::move(shown.text);
}

std::vector<std::string> WrapText(std::string_view safe, int width) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start <= safe.size();) {
    const std::size_t end = std::min(safe.find('\n', start), safe.size());
    std::string_view rest = safe.substr(start, end - start);
    do {
      std::size_t taken = FittingPrefix(rest, width).bytes;
      // Too narrow for even one: that one alone.
      if (taken == 0 && !rest.empty()) taken = PieceAt(rest, 0).length;
      std::string_view line = rest.substr(0, taken);
      std::size_t next = taken;
      // A full line ends at a blank, which goes, so words stay whole.
      if (taken < rest.size()) {
        const std::size_t blank = rest[taken] == ' ' ? taken : line.rfind(' ');
        if (blank != std::string_view::npos && blank > 0) {
          line = line.substr(0, blank);
          next = blank + 1;
        }
      }
      lines.emplace_back(line);
      rest.remove_prefix(next);
    } while (!rest.empty());
    start = end + 1;
  }
  return lines;
}

std::string_view FirstEntries(std::string_view row, std::size_t width) {
  if (row.size() <= width) return row;
  constexpr std::string_view kApart = "  ";
  std::size_t fits = 0;
  for (std::size_t end = row.find(kApart); end != std::string_view::npos && end <= width;
       end = row.find(kApart, end + kApart.size())) {
    fits = end;
  }
  return row.substr(0, fits);
}

FieldWindow FieldWindowFor(std::string_view bytes, std::size_t cursor, int width) {
  const auto cells = static_cast<std::size_t>(std::max(width, 1));
  const std::size_t start = text::EditTextStart(bytes, cursor, cells - 1);
  const text::DisplayText shown = text::DisplayEditText(bytes.substr(start), cells);
  const text::DisplayText before =
      text::DisplayEditText(bytes.substr(start, cursor - start), cells);
  return {shown.text, static_cast<int>(shown.cells), static_cast<int>(before.cells)};
}

std::string PaddedField(std::string_view bytes, std::size_t cursor, int width) {
  FieldWindow window = FieldWindowFor(bytes, cursor, width);
  return Padded({std::move(window.text), window.cells}, width);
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

ShownText FitName(std::string_view bytes, int width) {
  text::DisplayText shown = text::DisplayName(bytes, static_cast<std::size_t>(std::max(width, 1)));
  return {std::move(shown.text), static_cast<int>(shown.cells)};
}

}  // namespace terminal_dialog
