#include "terminal_dialog/view/dialog_view.h"

#include <curses.h>

#include <algorithm>
#include <vector>

#include "terminal_dialog/key_bindings.h"
#include "terminal_dialog/view/view_text.h"

namespace terminal_dialog {
namespace {

constexpr int kLabelWidth = 16;
// The buttons' labels, each as wide as its kind's width.
constexpr std::string_view kOpenLabel = "[  Open  ]", kSaveLabel = "[  Save  ]",
                           kCancelLabel = "[ Cancel ]";
constexpr std::string_view kYesLabel = "[  Yes  ]", kNoLabel = "[  No   ]";
constexpr int kButtonWidth = static_cast<int>(kOpenLabel.size());
constexpr int kAnswerWidth = static_cast<int>(kYesLabel.size());
static_assert(kSaveLabel.size() == kOpenLabel.size() && kCancelLabel.size() == kOpenLabel.size() &&
              kNoLabel.size() == kYesLabel.size());

bool IsOpen(const DialogModel& model) {
  return model.browser().request().kind == file_dialog::DialogKind::Open;
}

void Put(int y, int x, std::string_view text, attr_t attributes = A_NORMAL) {
  attron(attributes);
  mvaddnstr(y, x, text.data(), static_cast<int>(text.size()));
  attroff(attributes);
}

// A label with one letter underlined: the Alt key that reaches its control.
void PutLabel(int y, int x, std::string_view text, std::size_t underlined,
              attr_t attributes = A_NORMAL) {
  Put(y, x, text.substr(0, underlined), attributes);
  Put(y, x + static_cast<int>(underlined), text.substr(underlined, 1), attributes | A_UNDERLINE);
  Put(y, x + static_cast<int>(underlined) + 1, text.substr(underlined + 1), attributes);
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
  Put(1, 10, FitName(model.browser().folder(), layout.cols - 11));
}

void DrawBox(int top, int left, int height, int width) {
  mvaddch(top, left, ACS_ULCORNER);
  mvhline(top, left + 1, ACS_HLINE, width - 2);
  mvaddch(top, left + width - 1, ACS_URCORNER);
  mvvline(top + 1, left, ACS_VLINE, height - 2);
  mvvline(top + 1, left + width - 1, ACS_VLINE, height - 2);
  mvaddch(top + height - 1, left, ACS_LLCORNER);
  mvhline(top + height - 1, left + 1, ACS_HLINE, width - 2);
  mvaddch(top + height - 1, left + width - 1, ACS_LRCORNER);
}

std::string RowText(const file_dialog::ListEntry& entry, int width) {
  if (entry.is_parent) return "../";
  if (!entry.is_folder) return FitName(entry.name, width);
  return FitName(entry.name, width - 1) + "/";
}

void DrawList(const DialogModel& model, const Layout& layout) {
  DrawBox(layout.list_top - 1, 0, layout.list_rows + 2, layout.cols);
  const file_dialog::FolderBrowser& browser = model.browser();
  const std::size_t count = browser.row_count();
  const int width = layout.cols - 4;
  for (int line = 0; line < layout.list_rows; ++line) {
    const std::size_t index = model.top + static_cast<std::size_t>(line);
    if (index >= count) break;
    attr_t attributes = A_NORMAL;
    if (index == model.selected()) attributes = model.focus == Focus::List ? A_REVERSE : A_BOLD;
    const file_dialog::ListEntry entry = browser.row(index);
    std::string text = RowText(entry, width);
    text.append(static_cast<std::size_t>(std::max(0, width - ShownWidth(text))), ' ');
    Put(layout.list_top + line, 2, text, attributes);
  }
  if (count > static_cast<std::size_t>(layout.list_rows)) {
    const std::string where =
        " " + std::to_string(model.selected() + 1) + " of " + std::to_string(count) + " ";
    Put(layout.list_top + layout.list_rows, layout.cols - 2 - static_cast<int>(where.size()),
        where);
  }
  if (browser.reading()) {
    const std::string progress = " reading... " + std::to_string(browser.names_read()) + " names ";
    Put(layout.list_top + layout.list_rows, 2, progress, A_BOLD);
  }
}

void DrawField(const DialogModel& model, const Layout& layout) {
  PutLabel(layout.field_row, 1, "File name:", 5);
  const LineEdit& field = model.field;
  const int inner = layout.input_width - 2;
  const FieldWindow window = FieldWindowFor(field.text(), field.cursor(), inner);
  std::string visible = window.text;
  visible.append(static_cast<std::size_t>(std::max(0, inner - window.cells)), ' ');
  Put(layout.field_row, layout.input_col, "[");
  Put(layout.field_row, layout.input_col + 1, visible,
      field.all_selected() ? A_REVERSE : A_UNDERLINE);
  Put(layout.field_row, layout.input_col + inner + 1, "]");
}

void DrawTypes(const DialogModel& model, const Layout& layout) {
  PutLabel(layout.types_row, 1, "Files of type:", 9);
  const file_dialog::FolderBrowser& browser = model.browser();
  const auto& filters = browser.request().filters;
  const int inner = layout.input_width - 2;
  std::string text;
  if (browser.filter_index() < filters.size())
    text = SafeText(filters[browser.filter_index()].label);
  text = CutToWidth(text, inner - 2);
  text.append(static_cast<std::size_t>(std::max(0, inner - 2 - ShownWidth(text))), ' ');
  text += filters.size() > 1 ? " v" : "  ";
  Put(layout.types_row, layout.input_col, "[");
  Put(layout.types_row, layout.input_col + 1, text,
      model.focus == Focus::Types ? A_REVERSE : A_NORMAL);
  Put(layout.types_row, layout.input_col + inner + 1, "]");
}

void DrawButtons(const DialogModel& model, const Layout& layout) {
  const attr_t ok = model.focus == Focus::Ok ? A_REVERSE : A_NORMAL;
  const attr_t cancel = model.focus == Focus::Cancel ? A_REVERSE : A_NORMAL;
  PutLabel(layout.field_row, layout.button_col, IsOpen(model) ? kOpenLabel : kSaveLabel, 3, ok);
  PutLabel(layout.types_row, layout.button_col, kCancelLabel, 2, cancel);
}

void DrawMessageAndHelp(const DialogModel& model, const Layout& layout) {
  std::string message = model.message.empty() ? model.browser().notice() : model.message;
  Put(layout.rows - 2, 1, CutToWidth(message, layout.cols - 2), A_BOLD);
  constexpr std::string_view kMouseOff = "  (mouse off)";
  const std::size_t room = static_cast<std::size_t>(std::max(0, layout.cols - 2));
  const std::size_t mark = model.mouse_on ? 0 : kMouseOff.size();
  std::string help =
      KeyRow(model.key_place(), model.browser().request().kind, room > mark ? room - mark : 0);
  if (!model.mouse_on) help += kMouseOff;
  Put(layout.rows - 1, 1, CutToWidth(help, layout.cols - 2), A_DIM);
}

struct OverlayBox {
  std::vector<std::string> lines;
  int top = 0, left = 0, width = 0, height = 0;
  int button_row = 0, yes_col = 0, no_col = 0;
};

std::vector<std::string> WrapText(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string rest(text.substr(start, end - start));
    do {
      std::string line = CutToWidth(rest, width);
      if (line.empty() && !rest.empty()) line = rest.substr(0, 1);
      // Break at the last blank when the line is full, so words stay whole.
      const std::size_t blank = line.rfind(' ');
      const bool full = line.size() < rest.size();
      if (full && blank != std::string::npos && blank > 0) line.resize(blank + 1);
      rest.erase(0, line.size());
      if (full && !line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(line);
    } while (!rest.empty());
    start = end + 1;
  }
  return lines;
}

OverlayBox BoxFor(const DialogModel& model, const Layout& layout) {
  OverlayBox box;
  box.lines = WrapText(model.overlay.text, layout.cols - 8);
  int widest = 20;
  for (const std::string& line : box.lines) widest = std::max(widest, ShownWidth(line));
  box.width = std::min(layout.cols - 2, widest + 4);
  const int most_lines = layout.rows - 6;
  if (static_cast<int>(box.lines.size()) > most_lines) box.lines.resize(most_lines);
  box.height = static_cast<int>(box.lines.size()) + 4;
  box.top = std::max(1, (layout.rows - box.height) / 2);
  box.left = (layout.cols - box.width) / 2;
  box.button_row = box.top + box.height - 2;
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
  if (model.overlay.kind == Overlay::Kind::Question) {
    const bool yes = model.overlay.yes_focused;
    PutLabel(box.button_row, box.yes_col, kYesLabel, 3, yes ? A_REVERSE : A_NORMAL);
    PutLabel(box.button_row, box.no_col, kNoLabel, 3, yes ? A_NORMAL : A_REVERSE);
  } else {
    PutLabel(box.button_row, box.left + box.width / 2 - 4, "[  OK  ]", 3, A_REVERSE);
  }
}

void PlaceCursor(const DialogModel& model, const Layout& layout) {
  if (model.overlay.kind != Overlay::Kind::None || model.focus != Focus::Field) {
    curs_set(0);
    return;
  }
  const LineEdit& field = model.field;
  const int inner = layout.input_width - 2;
  const int cursor_col = FieldWindowFor(field.text(), field.cursor(), inner).cursor_col;
  curs_set(1);
  move(layout.field_row, layout.input_col + 1 + std::min(cursor_col, inner - 1));
}

void DrawTooSmall(const Layout& layout) {
  const std::string text = "Terminal too small: " + std::to_string(layout.cols) + "x" +
                           std::to_string(layout.rows) + ", need " + std::to_string(kMinCols) +
                           "x" + std::to_string(kMinRows);
  mvaddnstr(0, 0, text.c_str(), layout.cols);
  curs_set(0);
}

}  // namespace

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

void DrawDialog(const DialogModel& model, const Layout& layout) {
  erase();
  if (layout.too_small) {
    DrawTooSmall(layout);
  } else {
    DrawTitle(model, layout);
    DrawFolder(model, layout);
    DrawList(model, layout);
    DrawField(model, layout);
    DrawTypes(model, layout);
    DrawButtons(model, layout);
    DrawMessageAndHelp(model, layout);
    if (model.overlay.kind != Overlay::Kind::None) DrawOverlay(model, layout);
    PlaceCursor(model, layout);
  }
  refresh();
}

Hit HitTest(const DialogModel& model, const Layout& layout, int y, int x) {
  if (layout.too_small) return {};
  if (model.overlay.kind != Overlay::Kind::None) {
    const OverlayBox box = BoxFor(model, layout);
    if (y != box.button_row) return {};
    if (model.overlay.kind == Overlay::Kind::Message) return {Hit::Kind::Yes, 0};
    if (x >= box.yes_col && x < box.yes_col + kAnswerWidth) return {Hit::Kind::Yes, 0};
    if (x >= box.no_col && x < box.no_col + kAnswerWidth) return {Hit::Kind::No, 0};
    return {};
  }
  const bool in_input = x >= layout.input_col && x < layout.input_col + layout.input_width;
  const bool in_button = x >= layout.button_col && x < layout.button_col + layout.button_width;
  if (InList(layout, y, x)) {
    const std::size_t row = model.top + static_cast<std::size_t>(y - layout.list_top);
    if (row < model.browser().row_count()) return {Hit::Kind::Row, row};
    return {};
  }
  if (y == layout.field_row && in_input) return {Hit::Kind::Field, 0};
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
