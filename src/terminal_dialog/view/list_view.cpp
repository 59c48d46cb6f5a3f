#include "terminal_dialog/view/list_view.h"

#include <algorithm>
#include <utility>

#include "terminal_dialog/view/details_text.h"
#include "terminal_dialog/view/screen_draw.h"
#include "terminal_dialog/view/view_text.h"

namespace terminal_dialog {
namespace {

using file_dialog::EntryKind;
using file_dialog::SortKey;

constexpr std::string_view kFilterLabel = " Filter: ";
constexpr int kGap = 2;  // between columns
constexpr int kSize = static_cast<int>(kSizeWidth), kDate = static_cast<int>(kDateWidth);

std::string MeasuredAndPadded(std::string text, int width) {
  const int cells = ShownWidth(text);
  return Padded({std::move(text), cells}, width);
}

// The mark after a name: its kind, or a folder's "/" where the kind could
// not be looked up.
std::string_view MarkOf(const file_dialog::ListEntry& entry,
                        const file_dialog::EntryDetails& details) {
  if (entry.is_parent) return "/";
  if (entry.kind_unknown) return "?";
  if (details.kind == EntryKind::Unknown) return entry.is_folder ? "/" : "";
  return KindMark(details.kind);
}

void DrawRow(const DialogModel& model, const Layout& layout, const ListColumns& columns,
             std::size_t index, EntryStyle& style) {
  const file_dialog::FolderBrowser& browser = model.browser();
  const file_dialog::ListEntry entry = browser.row(index);
  const file_dialog::EntryDetails details =
      entry.is_parent ? file_dialog::EntryDetails{} : browser.Details(index);
  attr_t selection = A_NORMAL;
  if (index == model.selected()) {
    selection = model.focus() == Focus::List || model.filtering() ? A_REVERSE : A_BOLD;
  }
  const std::string_view mark = MarkOf(entry, details);
  const int mark_width = static_cast<int>(mark.size());
  const ShownText name =
      entry.is_parent ? ShownText{"..", 2} : FitName(entry.name, columns.name_width - mark_width);
  file_dialog::EntryDetails coloured_as = details;
  if (entry.is_parent) coloured_as.kind = EntryKind::Folder;
  const int y = layout.list_top + static_cast<int>(index - model.top());
  int x = columns.name_col;
  Put(y, x, name.text, selection | style.AttributesOf(coloured_as, entry.name));
  x += name.cells;
  std::string rest =
      Padded({std::string(mark), mark_width}, columns.name_width - (x - columns.name_col));
  const bool known = !entry.is_parent && details.kind != EntryKind::Unknown;
  if (columns.size) rest += std::string(kGap, ' ') + SizeColumn(details);
  if (columns.date) {
    // A look-up that is long in coming says so where the date would be.
    std::string date = known               ? DateText(details.modified_ns)
                       : details.no_answer ? MeasuredAndPadded("no answer", kDate)
                                           : std::string(kDateWidth, ' ');
    rest += std::string(kGap, ' ') + date;
  }
  Put(y, x, MeasuredAndPadded(rest, layout.cols - 2 - x), selection);
}

void DrawHeadings(const DialogModel& model, const Layout& layout, const ListColumns& columns) {
  const file_dialog::SortOrder order = model.browser().sort_order();
  for (const Heading& heading : HeadingsFor(columns, order)) {
    const bool in_force = heading.key == order.key;
    Put(layout.list_top - 1, heading.col, heading.text, in_force ? A_BOLD : A_NORMAL);
  }
}

// The bottom border: the filter line, or how much of the folder has been
// read, or the selected entry's details; on the right, where the selection
// is.
void DrawFoot(const DialogModel& model, const Layout& layout) {
  const file_dialog::FolderBrowser& browser = model.browser();
  const int y = layout.list_top + layout.list_rows;
  const std::size_t count = browser.row_count();
  std::string where;
  if (count > static_cast<std::size_t>(layout.list_rows)) {
    where = " " + GroupedNumber(model.selected() + 1) + " of " + GroupedNumber(count) + " ";
  }
  const int where_col = layout.cols - 2 - static_cast<int>(where.size());
  Put(y, where_col, where);
  const int room = where_col - 3;
  if (model.filtering() || !browser.narrowing().empty()) {
    Put(y, 2, kFilterLabel, A_BOLD);
    const int text_width = FilterTextWidth(layout);
    Put(y, FilterTextCol(), PaddedField(model.filter().text(), model.filter().cursor(), text_width),
        A_UNDERLINE);
    const std::string counted =
        " " +
        CountText(count - (browser.folder() == "/" || !browser.narrowing().empty() ? 0 : 1),
                  browser.unnarrowed_count()) +
        " ";
    Put(y, FilterTextCol() + text_width + 1, CutToWidth(counted, room - text_width - 9).text);
    return;
  }
  if (browser.reading()) {
    Put(y, 2, " reading... " + GroupedNumber(browser.names_read()) + " names ", A_BOLD);
    return;
  }
  if (model.details_on() && !model.details_line().empty() && room > 4) {
    Put(y, 2, " " + CutToWidth(model.details_line(), room - 2).text + " ");
  }
}

// Below the folders, when the filter lets no file through, or in place of
// the rows, when no name holds the filter line's text.
void DrawNoFiles(const DialogModel& model, const Layout& layout, const ListColumns& columns) {
  const file_dialog::FolderBrowser& browser = model.browser();
  const std::size_t count = browser.row_count();
  const std::size_t drawn = count > model.top() ? count - model.top() : 0;
  if (drawn >= static_cast<std::size_t>(layout.list_rows) || browser.reading()) return;
  std::string none;
  if (!browser.narrowing().empty()) {
    if (count != 0) return;
    none = "No names hold " + SafeText(browser.narrowing()) + ".";
  } else if (browser.file_row_count() == 0 && !model.filtering()) {
    none = "No files match " + SafeText(browser.active_patterns()) + ".";
  } else {
    return;
  }
  Put(layout.list_top + static_cast<int>(drawn), columns.name_col,
      CutToWidth(none, layout.cols - 2 - columns.name_col).text, A_DIM);
}

}  // namespace

ListColumns ColumnsFor(int cols, bool details_on) {
  ListColumns columns;
  const int inner = cols - 4;
  columns.name_width = inner;
  if (!details_on) return columns;
  if (inner - (kSize + kGap) - (kDate + kGap) >= kNameRoom) {
    columns.size = columns.date = true;
    columns.name_width = inner - (kSize + kGap) - (kDate + kGap);
  } else if (inner - (kSize + kGap) >= kNameRoom) {
    columns.size = true;
    columns.name_width = inner - (kSize + kGap);
  }
  columns.size_col = columns.name_col + columns.name_width + kGap;
  columns.date_col = columns.size_col + kSize + kGap;
  return columns;
}

std::vector<Heading> HeadingsFor(const ListColumns& columns, file_dialog::SortOrder order) {
  auto label = [&](SortKey key, std::string_view text) {
    std::string shown = " " + std::string(text);
    if (order.key == key) shown += order.descending ? " v" : " ^";
    return shown + " ";
  };
  std::vector<Heading> headings;
  headings.push_back({SortKey::Name, label(SortKey::Name, "Name"), columns.name_col});
  headings.push_back({SortKey::Type, label(SortKey::Type, "Type"),
                      columns.name_col + static_cast<int>(headings.back().text.size())});
  if (columns.size) {
    std::string text = label(SortKey::Size, "Size");
    const int col = columns.size_col + kSize + 1 - static_cast<int>(text.size());
    headings.push_back({SortKey::Size, std::move(text), col});
  }
  if (columns.date)
    headings.push_back({SortKey::Date, label(SortKey::Date, "Modified"), columns.date_col - 1});
  return headings;
}

int FilterTextCol() { return 2 + static_cast<int>(kFilterLabel.size()); }

int FilterTextWidth(const Layout& layout) {
  return std::max(4, std::min(30, layout.cols - FilterTextCol() - 30));
}

void DrawList(const DialogModel& model, const Layout& layout, EntryStyle& style) {
  DrawBox(layout.list_top - 1, 0, layout.list_rows + 2, layout.cols);
  const ListColumns columns = ColumnsFor(layout.cols, model.details_on());
  DrawHeadings(model, layout, columns);
  const std::size_t count = model.browser().row_count();
  for (int line = 0; line < layout.list_rows; ++line) {
    const std::size_t index = model.top() + static_cast<std::size_t>(line);
    if (index >= count) break;
    DrawRow(model, layout, columns, index, style);
  }
  DrawNoFiles(model, layout, columns);
  DrawFoot(model, layout);
}

}  // namespace terminal_dialog
