#include "terminal_dialog/view/drop_down_view.h"

#include <algorithm>

#include "terminal_dialog/view/screen_draw.h"
#include "terminal_dialog/view/view_text.h"

namespace terminal_dialog {

DropDownBox DropDownFor(const DialogModel& model, const Layout& layout) {
  const Choice& choice = model.overlay().choice;
  DropDownBox box;
  const int lines = static_cast<int>(choice.lines.size());
  if (choice.what == Choice::For::Types) {
    box.left = layout.input_col;
    box.width = layout.input_width;
    box.shown = std::min(lines, std::max(1, layout.types_row - 3));
    box.height = box.shown + 2;
    box.top = layout.types_row - box.height;
  } else {
    int widest = 10;
    for (const std::string& line : choice.lines) widest = std::max(widest, ShownWidth(line));
    box.left = 9;
    box.width = std::min(layout.cols - box.left - 1, widest + 6);  // borders, blanks, mark
    box.top = 2;
    box.shown = std::min(lines, std::max(1, layout.rows - 5));
    box.height = box.shown + 2;
  }
  // The chosen line stays in sight.
  const auto shown = static_cast<std::size_t>(box.shown);
  if (choice.selected >= shown) box.first = choice.selected - shown + 1;
  return box;
}

void DrawDropDown(const DialogModel& model, const Layout& layout) {
  const Choice& choice = model.overlay().choice;
  const DropDownBox box = DropDownFor(model, layout);
  for (int y = box.top; y < box.top + box.height; ++y) mvhline(y, box.left, ' ', box.width);
  DrawBox(box.top, box.left, box.height, box.width);
  const int inner = box.width - 4;
  for (int i = 0; i < box.shown; ++i) {
    const std::size_t line = box.first + static_cast<std::size_t>(i);
    if (line >= choice.lines.size()) break;
    const std::string text = (line == choice.marked ? "* " : "  ") + choice.lines[line];
    Put(box.top + 1 + i, box.left + 2, Padded(CutToWidth(text, inner), inner),
        line == choice.selected ? A_REVERSE : A_NORMAL);
  }
}

std::optional<std::size_t> DropDownLineAt(const DialogModel& model, const Layout& layout, int y,
                                          int x) {
  const DropDownBox box = DropDownFor(model, layout);
  if (x <= box.left || x >= box.left + box.width - 1) return std::nullopt;
  if (y <= box.top || y > box.top + box.shown) return std::nullopt;
  const std::size_t line = box.first + static_cast<std::size_t>(y - box.top - 1);
  if (line >= model.overlay().choice.lines.size()) return std::nullopt;
  return line;
}

}  // namespace terminal_dialog
