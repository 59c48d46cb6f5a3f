// A drop-down list over the dialog: the types, opening upward from the type
// box, or the places to look in, downward from the folder line. The line in
// force is marked, the one chosen is shown reversed; a long list scrolls.
#pragma once

#include <cstddef>
#include <optional>

#include "terminal_dialog/view/dialog_view.h"

namespace terminal_dialog {

struct DropDownBox {
  int top = 0, left = 0, width = 0, height = 0;
  std::size_t first = 0;  // the first line shown
  int shown = 0;          // lines shown
};

DropDownBox DropDownFor(const DialogModel& model, const Layout& layout);
void DrawDropDown(const DialogModel& model, const Layout& layout);
// The line at a screen cell, if the cell is on one.
std::optional<std::size_t> DropDownLineAt(const DialogModel& model, const Layout& layout, int y,
                                          int x);

}  // namespace terminal_dialog
