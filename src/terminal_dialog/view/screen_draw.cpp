#include "terminal_dialog/view/screen_draw.h"

namespace terminal_dialog {

void Put(int y, int x, std::string_view text, attr_t attributes) {
  attron(attributes);
  mvaddnstr(y, x, text.data(), static_cast<int>(text.size()));
  attroff(attributes);
}

void PutLabel(int y, int x, std::string_view text, std::size_t underlined, attr_t attributes) {
  Put(y, x, text.substr(0, underlined), attributes);
  Put(y, x + static_cast<int>(underlined), text.substr(underlined, 1), attributes | A_UNDERLINE);
  Put(y, x + static_cast<int>(underlined) + 1, text.substr(underlined + 1), attributes);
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

}  // namespace terminal_dialog
