#include "terminal_dialog/terminal/inline_region.h"

#include <algorithm>
#include <string>

namespace terminal_dialog {
namespace {

// Digits from at; moves at past them.
std::optional<int> Number(std::string_view bytes, std::size_t& at) {
  const std::size_t start = at;
  int value = 0;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - start < 6) {
    value = value * 10 + (bytes[at] - '0');
    ++at;
  }
  if (at == start) return std::nullopt;
  return value;
}

}  // namespace

std::optional<CursorAnswer> FindCursorAnswer(std::string_view bytes) {
  for (std::size_t start = 0; start < bytes.size(); ++start) {
    std::size_t at = start;
    if (bytes.substr(at, 2) == "\x1b[") {
      at += 2;
    } else if (bytes[at] == '\x9b') {
      at += 1;
    } else {
      continue;
    }
    const std::optional<int> row = Number(bytes, at);
    if (!row || at >= bytes.size() || bytes[at] != ';') continue;
    ++at;
    const std::optional<int> col = Number(bytes, at);
    if (!col || at >= bytes.size() || bytes[at] != 'R' || *row < 1 || *col < 1) continue;
    return CursorAnswer{{*row - 1, *col - 1}, start, at + 1};
  }
  return std::nullopt;
}

InlineRegion PlaceInlineRegion(int rows, CursorPosition cursor, int min_rows) {
  rows = std::max(rows, 1);
  cursor.row = std::clamp(cursor.row, 0, rows - 1);
  const int start = cursor.row + (cursor.col > 0 ? 1 : 0);
  const int wanted = std::max(min_rows, rows * 3 / 5);
  InlineRegion region;
  region.height = std::min(std::max(rows - start, wanted), std::max(rows - 1, 1));
  region.scroll = std::max(0, start + region.height - rows);
  region.top = start - region.scroll;
  region.cursor = CursorPosition{std::max(cursor.row - region.scroll, 0), cursor.col};
  return region;
}

}  // namespace terminal_dialog
