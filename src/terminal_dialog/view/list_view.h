// The file list: its columns at the terminal's width (the name keeps its
// room; the date goes first, then the size), the headings on its top border
// with the order in force marked, the rows with their kind marks, colours,
// sizes and dates, and on its bottom border the filter line or the selected
// entry's details, and where the selection is.
#pragma once

#include <string>
#include <vector>

#include "file_dialog/order/sort_order.h"
#include "terminal_dialog/view/dialog_view.h"
#include "terminal_dialog/view/entry_style.h"

namespace terminal_dialog {

inline constexpr int kNameRoom = 32;

struct ListColumns {
  int name_col = 2, name_width = 0;
  bool size = false, date = false;
  int size_col = 0, date_col = 0;
};

ListColumns ColumnsFor(int cols, bool details_on);

struct Heading {
  file_dialog::SortKey key;
  std::string text;
  int col = 0;
};

std::vector<Heading> HeadingsFor(const ListColumns& columns, file_dialog::SortOrder order);

// Where the filter line's text goes on the bottom border.
int FilterTextCol();
int FilterTextWidth(const Layout& layout);

void DrawList(const DialogModel& model, const Layout& layout, EntryStyle& style);

}  // namespace terminal_dialog
