#include "terminal_dialog/view/dialog_view.h"

#include <curses.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal_dialog/view/drop_down_view.h"
#include "terminal_dialog/view/entry_style.h"
#include "terminal_dialog/view/list_view.h"
#include "terminal_dialog/view/screen_draw.h"
#include "terminal_dialog/view/view_text.h"

namespace terminal_dialog {
namespace {

constexpr int kLabelWidth = 16;
// The buttons' labels, each as wide as its kind's width.
constexpr std::string_view kOpenLabel = "[  Open  ]", kSaveLabel = "[  Save  ]",
                           kCancelLabel = "[ Cancel ]";
constexpr std::string_view kYesLabel = "[  Yes  ]", kNoLabel = "[  No   ]";
constexpr std::string_view kOkLabel = "[  OK   ]", kCancelAnswerLabel = "[Cancel ]";
constexpr std::string_view kNewFolderLabel = "[New folder]";
constexpr int kNewFolderWidth = static_cast<int>(kNewFolderLabel.size());
constexpr int kButtonWidth = static_cast<int>(kOpenLabel.size());
constexpr int kAnswerWidth = static_cast<int>(kYesLabel.size());
static_assert(kSaveLabel.size() == kOpenLabel.size() && kCancelLabel.size() == kOpenLabel.size() &&
              kNoLabel.size() == kYesLabel.size() && kOkLabel.size() == kYesLabel.size() &&
              kCancelAnswerLabel.size() == kYesLabel.size());

// A button's look: with the focus reversed, held down with the mouse bold
// and underlined as well.
attr_t ButtonAttributes(bool focused, bool pressed) {
  attr_t attributes = focused ? A_REVERSE : A_NORMAL;
  if (pressed) attributes |= A_REVERSE | A_BOLD | A_UNDERLINE;
  return attributes;
}

bool IsSave(const DialogModel& model) {
  return model.browser().request().kind == file_dialog::DialogKind::Save;
}

int NewFolderCol(const Layout& layout) { return layout.cols - kNewFolderWidth - 1; }

bool IsOpen(const DialogModel& model) {
  return model.browser().request().kind == file_dialog::DialogKind::Open;
}

void DrawTitle(const DialogModel& model, const Layout& layout) {
  const std::string_view title = IsOpen(model) ? "Open" : "Save As";
  attron(A_REVERSE);
  mvhline(0, 0, ' ', layout.cols);
  attroff(A_REVERSE);
  Put(0, (layout.cols - static_cast<int>(title.size())) / 2, title, A_REVERSE | A_BOLD);
}

void DrawFolder(const DialogModel& model, const Layout& layout) {
  PutLabel(1, 1, IsOpen(model) ? "Look in:" : "Save in:", 5);
  const int room = layout.cols - 11 - (IsSave(model) ? kNewFolderWidth + 1 : 0);
  Put(1, 10, FitName(model.browser().folder(), room).text);
  if (IsSave(model)) {
    Put(1, NewFolderCol(layout), kNewFolderLabel,
        ButtonAttributes(false, model.pressed() == Pressed::NewFolder));
  }
}

void DrawField(const DialogModel& model, const Layout& layout) {
  PutLabel(layout.field_row, 1, "File name:", 5);
  const LineEdit& field = model.field();
  const int inner = layout.input_width - 2;
  Put(layout.field_row, layout.input_col, "[");
  Put(layout.field_row, layout.input_col + 1, PaddedField(field.text(), field.cursor(), inner),
      field.all_selected() ? A_REVERSE : A_UNDERLINE);
  Put(layout.field_row, layout.input_col + inner + 1, "]");
}

void DrawTypes(const DialogModel& model, const Layout& layout) {
  PutLabel(layout.types_row, 1, "Files of type:", 9);
  const file_dialog::FolderBrowser& browser = model.browser();
  const auto& filters = browser.request().filters;
  const int inner = layout.input_width - 2;
  std::string text;
  if (browser.typed_filter()) {
    text = "Typed filter: " + SafeText(browser.active_patterns());
  } else if (browser.filter_index() < filters.size()) {
    text = SafeText(filters[browser.filter_index()].label);
  }
  text = Padded(CutToWidth(text, inner - 2), inner - 2);
  text += filters.size() > 1 ? " v" : "  ";
  Put(layout.types_row, layout.input_col, "[");
  Put(layout.types_row, layout.input_col + 1, text,
      model.focus() == Focus::Types ? A_REVERSE : A_NORMAL);
  Put(layout.types_row, layout.input_col + inner + 1, "]");
}

void DrawButtons(const DialogModel& model, const Layout& layout) {
  const attr_t ok = ButtonAttributes(model.focus() == Focus::Ok, model.pressed() == Pressed::Ok);
  const attr_t cancel =
      ButtonAttributes(model.focus() == Focus::Cancel, model.pressed() == Pressed::Cancel);
  PutLabel(layout.field_row, layout.button_col, IsOpen(model) ? kOpenLabel : kSaveLabel, 3, ok);
  PutLabel(layout.types_row, layout.button_col, kCancelLabel, 2, cancel);
}

void DrawMessageAndHelp(const DialogModel& model, const Layout& layout, std::string_view key_row) {
  std::string message = model.message().empty() ? model.browser().notice() : model.message();
  Put(layout.rows - 2, 1, CutToWidth(message, layout.cols - 2).text, A_BOLD);
  constexpr std::string_view kMouseOff = "  (mouse off)";
  const std::size_t room = static_cast<std::size_t>(std::max(0, layout.cols - 2));
  const std::size_t mark = model.mouse_on() ? 0 : kMouseOff.size();
  std::string help(FirstEntries(key_row, room > mark ? room - mark : 0));
  if (!model.mouse_on()) help += kMouseOff;
  Put(layout.rows - 1, 1, CutToWidth(help, layout.cols - 2).text, A_DIM);
}

struct OverlayBox {
  std::vector<std::string> lines;
  int top = 0, left = 0, width = 0, height = 0;
  int button_row = 0, yes_col = 0, no_col = 0;
  int input_row = 0;  // a new folder's name
};

// Wrapped once for each text and width: a long message is drawn again on
// every key that scrolls it.
const std::vector<std::string>& WrappedLines(std::string_view text, int width) {
  static std::string wrapped;
  static int wrapped_width = -1;
  static std::vector<std::string> lines;
  if (text != wrapped || width != wrapped_width) {
    lines = WrapText(text, width);
    wrapped = text;
    wrapped_width = width;
  }
  return lines;
}

OverlayBox BoxFor(const DialogModel& model, const Layout& layout) {
  OverlayBox box;
  const std::vector<std::string>& lines = WrappedLines(model.overlay().text, layout.cols - 8);
  const bool input = model.overlay().kind == Overlay::Kind::Input;
  int widest = input ? layout.cols : 20;
  for (const std::string& line : lines) widest = std::max(widest, ShownWidth(line));
  box.width = std::min(layout.cols - 2, widest + 4);
  const auto most_lines = static_cast<std::size_t>(std::max(1, layout.rows - 6 - (input ? 1 : 0)));
  const std::size_t first = lines.size() > most_lines
                                ? std::min(model.overlay().first_line, lines.size() - most_lines)
                                : 0;
  const auto shown = static_cast<std::ptrdiff_t>(std::min(lines.size(), most_lines));
  box.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(first),
                   lines.begin() + static_cast<std::ptrdiff_t>(first) + shown);
  box.height = static_cast<int>(box.lines.size()) + 4 + (input ? 1 : 0);
  box.top = std::max(1, (layout.rows - box.height) / 2);
  box.left = (layout.cols - box.width) / 2;
  box.button_row = box.top + box.height - 2;
  box.input_row = box.button_row - 1;
  box.yes_col = box.left + box.width / 2 - kAnswerWidth;
  box.no_col = box.left + box.width / 2 + 2;
  return box;
}

void DrawOverlay(const DialogModel& model, const Layout& layout) {
  const OverlayBox box = BoxFor(model, layout);
  for (int y = box.top; y < box.top + box.height; ++y) mvhline(y, box.left, ' ', box.width);
  DrawBox(box.top, box.left, box.height, box.width);
  for (std::size_t i = 0; i < box.lines.size(); ++i) {
    Put(box.top + 1 + static_cast<int>(i), box.left + 2, box.lines[i]);
  }
  const bool yes = model.overlay().yes_focused;
  const attr_t yes_look = ButtonAttributes(yes, model.pressed() == Pressed::Yes);
  const attr_t no_look = ButtonAttributes(!yes, model.pressed() == Pressed::No);
  switch (model.overlay().kind) {
    case Overlay::Kind::Question:
      PutLabel(box.button_row, box.yes_col, kYesLabel, 3, yes_look);
      PutLabel(box.button_row, box.no_col, kNoLabel, 3, no_look);
      break;
    case Overlay::Kind::Input: {
      const int inner = box.width - 6;
      Put(box.input_row, box.left + 2, "[");
      Put(box.input_row, box.left + 3,
          PaddedField(model.input().text(), model.input().cursor(), inner),
          model.input().all_selected() ? A_REVERSE : A_UNDERLINE);
      Put(box.input_row, box.left + 3 + inner, "]");
      PutLabel(box.button_row, box.yes_col, kOkLabel, 3,
               ButtonAttributes(true, model.pressed() == Pressed::Yes));
      PutLabel(box.button_row, box.no_col, kCancelAnswerLabel, 1,
               ButtonAttributes(false, model.pressed() == Pressed::No));
      break;
    }
    default:
      PutLabel(box.button_row, box.yes_col + kAnswerWidth / 2 + 1, kOkLabel, 3,
               ButtonAttributes(true, model.pressed() == Pressed::Yes));
      break;
  }
}

// Where the dialog shares the screen, the terminal's cursor waits at its
// first cell, where a new size can find the region again, and the caret is
// drawn as a cell in reverse.
void PlaceCursorIn(const LineEdit& line, int y, int x, int width, bool caret_drawn) {
  const int cursor_col = FieldWindowFor(line.text(), line.cursor(), width).cursor_col;
  x += std::min(cursor_col, width - 1);
  if (!caret_drawn) {
    curs_set(1);
    move(y, x);
    return;
  }
  const chtype cell = mvinch(y, x);
  mvchgat(y, x, 1, (cell & A_ATTRIBUTES & ~A_COLOR) ^ A_REVERSE,
          static_cast<short>(PAIR_NUMBER(cell)), nullptr);
}

// Where the cursor stands on what has the focus but takes no typing: placed,
// though hidden, for screen readers and braille displays that follow it.
void ParkCursor(int y, int x) {
  curs_set(0);
  move(y, x);
}

// A button's label's first letter: "[  Open  ]" has it at 3.
int LabelStart(std::string_view label) { return static_cast<int>(label.find_first_not_of("[ ")); }

void PlaceCursorInBox(const DialogModel& model, const Layout& layout) {
  if (model.overlay().kind == Overlay::Kind::Choice) {
    const DropDownBox box = DropDownFor(model, layout);
    const std::size_t line = model.overlay().choice.selected;
    ParkCursor(box.top + 1 + static_cast<int>(line - box.first), box.left + 4);  // past the mark
    return;
  }
  const OverlayBox box = BoxFor(model, layout);
  switch (model.overlay().kind) {
    case Overlay::Kind::Input:
      PlaceCursorIn(model.input(), box.input_row, box.left + 3, box.width - 6, layout.caret_drawn);
      break;
    case Overlay::Kind::Question:
      ParkCursor(box.button_row, model.overlay().yes_focused ? box.yes_col + LabelStart(kYesLabel)
                                                             : box.no_col + LabelStart(kNoLabel));
      break;
    default:
      ParkCursor(box.button_row, box.yes_col + kAnswerWidth / 2 + 1 + LabelStart(kOkLabel));
      break;
  }
}

// The selected row's name; the list's first line when the wheel took the
// selection out of sight.
void PlaceCursorInList(const DialogModel& model, const Layout& layout) {
  const std::size_t selected = model.selected();
  const bool shown = selected >= model.top() &&
                     selected < model.top() + static_cast<std::size_t>(layout.list_rows);
  const int line = shown ? static_cast<int>(selected - model.top()) : 0;
  ParkCursor(layout.list_top + line, ColumnsFor(layout.cols, model.details_on()).name_col);
}

void PlaceCursor(const DialogModel& model, const Layout& layout) {
  // A box over the dialog has the keys, even while filtering or typing.
  if (model.overlay().kind != Overlay::Kind::None) {
    PlaceCursorInBox(model, layout);
    return;
  }
  if (model.filtering()) {
    PlaceCursorIn(model.filter(), layout.list_top + layout.list_rows, FilterTextCol(),
                  FilterTextWidth(layout), layout.caret_drawn);
    return;
  }
  const std::string_view ok = IsOpen(model) ? kOpenLabel : kSaveLabel;
  switch (model.focus()) {
    case Focus::Field:
      PlaceCursorIn(model.field(), layout.field_row, layout.input_col + 1, layout.input_width - 2,
                    layout.caret_drawn);
      break;
    case Focus::List:
      PlaceCursorInList(model, layout);
      break;
    case Focus::Types:
      ParkCursor(layout.types_row, layout.input_col + 1);
      break;
    case Focus::Ok:
      ParkCursor(layout.field_row, layout.button_col + LabelStart(ok));
      break;
    case Focus::Cancel:
      ParkCursor(layout.types_row, layout.button_col + LabelStart(kCancelLabel));
      break;
  }
}

Hit OverlayHit(const DialogModel& model, const Layout& layout, int y, int x) {
  if (model.overlay().kind == Overlay::Kind::Choice) {
    if (std::optional<std::size_t> line = DropDownLineAt(model, layout, y, x)) {
      return {Hit::Kind::Choice, *line};
    }
    const DropDownBox box = DropDownFor(model, layout);
    const bool inside =
        y >= box.top && y < box.top + box.height && x >= box.left && x < box.left + box.width;
    return inside ? Hit{} : Hit{Hit::Kind::Outside, 0};
  }
  const OverlayBox box = BoxFor(model, layout);
  if (y != box.button_row) return {};
  if (model.overlay().kind == Overlay::Kind::Message) return {Hit::Kind::Yes, 0};
  if (x >= box.yes_col && x < box.yes_col + kAnswerWidth) return {Hit::Kind::Yes, 0};
  if (x >= box.no_col && x < box.no_col + kAnswerWidth) return {Hit::Kind::No, 0};
  return {};
}

Hit HeadingHit(const DialogModel& model, const Layout& layout, int x) {
  const ListColumns columns = ColumnsFor(layout.cols, model.details_on());
  for (const Heading& heading : HeadingsFor(columns, model.browser().sort_order())) {
    if (x >= heading.col && x < heading.col + static_cast<int>(heading.text.size())) {
      Hit hit{Hit::Kind::Heading, 0};
      hit.sort_key = heading.key;
      return hit;
    }
  }
  return {};
}

void DrawTooSmall(const Layout& layout) {
  const std::string text = "Terminal too small: " + std::to_string(layout.cols) + "x" +
                           std::to_string(layout.rows) + ", need " + std::to_string(kMinCols) +
                           "x" + std::to_string(kMinRows);
  mvaddnstr(0, 0, text.c_str(), layout.cols);
  curs_set(0);
}

}  // namespace

MessageLines MessageLinesFor(const DialogModel& model, const Layout& layout) {
  const std::size_t lines = WrappedLines(model.overlay().text, layout.cols - 8).size();
  const auto most = static_cast<std::size_t>(std::max(1, layout.rows - 6));
  return {lines > most ? lines - most : 0, std::min(lines, most)};
}

Layout LayoutFor(int rows, int cols) {
  Layout layout;
  layout.rows = rows;
  layout.cols = cols;
  layout.too_small = rows < kMinRows || cols < kMinCols;
  layout.list_top = 3;
  layout.list_rows = rows - 8;
  layout.field_row = rows - 4;
  layout.types_row = rows - 3;
  layout.input_col = kLabelWidth;
  layout.button_width = kButtonWidth;
  layout.button_col = cols - kButtonWidth - 1;
  layout.input_width = layout.button_col - 1 - layout.input_col;
  return layout;
}

std::size_t ScrollToSelection(std::size_t top, std::size_t selected, int list_rows) {
  const std::size_t rows = static_cast<std::size_t>(std::max(1, list_rows));
  if (selected < top) return selected;
  if (selected >= top + rows) return selected - rows + 1;
  return top;
}

void DrawDialog(const DialogModel& model, const Layout& layout, EntryStyle& style,
                std::string_view key_row) {
  erase();
  if (layout.too_small) {
    DrawTooSmall(layout);
  } else {
    DrawTitle(model, layout);
    DrawFolder(model, layout);
    DrawList(model, layout, style);
    DrawField(model, layout);
    DrawTypes(model, layout);
    DrawButtons(model, layout);
    DrawMessageAndHelp(model, layout, key_row);
    if (model.overlay().kind == Overlay::Kind::Choice) {
      DrawDropDown(model, layout);
    } else if (model.overlay().kind != Overlay::Kind::None) {
      DrawOverlay(model, layout);
    }
    PlaceCursor(model, layout);
  }
  if (layout.caret_drawn) {
    curs_set(0);
    move(0, 0);
  }
  refresh();
}

Hit HitTest(const DialogModel& model, const Layout& layout, int y, int x) {
  if (layout.too_small) return {};
  if (model.overlay().kind != Overlay::Kind::None) return OverlayHit(model, layout, y, x);
  if (y == layout.list_top - 1) return HeadingHit(model, layout, x);
  if (y == 1) {
    if (IsSave(model) && x >= NewFolderCol(layout)) return {Hit::Kind::NewFolder, 0};
    return {Hit::Kind::FolderLine, 0};
  }
  const bool in_input = x >= layout.input_col && x < layout.input_col + layout.input_width;
  const bool in_button = x >= layout.button_col && x < layout.button_col + layout.button_width;
  if (InList(layout, y, x)) {
    const std::size_t row = model.top() + static_cast<std::size_t>(y - layout.list_top);
    if (row < model.browser().row_count()) return {Hit::Kind::Row, row};
    return {};
  }
  if (y == layout.field_row && in_input) {
    Hit hit{Hit::Kind::Field, 0};
    hit.col = std::max(0, x - layout.input_col - 1);
    return hit;
  }
  if (y == layout.types_row && in_input) return {Hit::Kind::Types, 0};
  if (y == layout.field_row && in_button) return {Hit::Kind::Ok, 0};
  if (y == layout.types_row && in_button) return {Hit::Kind::Cancel, 0};
  return {};
}

bool InList(const Layout& layout, int y, int x) {
  return !layout.too_small && y >= layout.list_top && y < layout.list_top + layout.list_rows &&
         x > 0 && x < layout.cols - 1;
}

}  // namespace terminal_dialog
