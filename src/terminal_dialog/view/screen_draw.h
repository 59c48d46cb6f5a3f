// The few ways the view puts text and lines on the curses screen.
#pragma once

#include <curses.h>

#include <string_view>

namespace terminal_dialog {

void Put(int y, int x, std::string_view text, attr_t attributes = A_NORMAL);
// A label with one letter underlined: the Alt key that reaches its control.
void PutLabel(int y, int x, std::string_view text, std::size_t underlined,
              attr_t attributes = A_NORMAL);
void DrawBox(int top, int left, int height, int width);

}  // namespace terminal_dialog
