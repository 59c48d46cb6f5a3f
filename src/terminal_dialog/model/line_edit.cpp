#include "terminal_dialog/model/line_edit.h"

namespace terminal_dialog {

std::size_t Utf8CharLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  unsigned min = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, min = 0x10000;
  } else {
    return 1;
  }
  if (at + length > text.size()) return 1;
  unsigned code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 1;
    code = (code << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are not valid.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 1;
  return length;
}

void LineEdit::SetText(std::string_view text, bool select_all) {
  text_ = text;
  cursor_ = text_.size();
  selected_ = select_all;
}

std::size_t LineEdit::NextBoundary(std::size_t at) const {
  return at >= text_.size() ? text_.size() : at + Utf8CharLength(text_, at);
}

std::size_t LineEdit::PreviousBoundary(std::size_t at) const {
  // Walk forward from the start: the only way to respect invalid bytes.
  std::size_t previous = 0;
  for (std::size_t i = 0; i < at; i = NextBoundary(i)) previous = i;
  return previous;
}

bool LineEdit::TakeSelection() {
  if (!all_selected()) {
    selected_ = false;
    return false;
  }
  text_.clear();
  cursor_ = 0;
  selected_ = false;
  return true;
}

void LineEdit::Insert(std::string_view bytes) {
  TakeSelection();
  text_.insert(cursor_, bytes);
  cursor_ += bytes.size();
}

void LineEdit::Backspace() {
  if (TakeSelection() || cursor_ == 0) return;
  const std::size_t from = PreviousBoundary(cursor_);
  text_.erase(from, cursor_ - from);
  cursor_ = from;
}

void LineEdit::Delete() {
  if (TakeSelection() || cursor_ >= text_.size()) return;
  text_.erase(cursor_, NextBoundary(cursor_) - cursor_);
}

void LineEdit::Left() {
  if (all_selected()) {
    selected_ = false;
    cursor_ = 0;
    return;
  }
  selected_ = false;
  if (cursor_ > 0) cursor_ = PreviousBoundary(cursor_);
}

void LineEdit::Right() {
  selected_ = false;
  cursor_ = NextBoundary(cursor_);
}

void LineEdit::Home() {
  selected_ = false;
  cursor_ = 0;
}

void LineEdit::End() {
  selected_ = false;
  cursor_ = text_.size();
}

void LineEdit::Clear() { SetText("", false); }

void LineEdit::KillToEnd() {
  if (TakeSelection()) return;
  text_.erase(cursor_);
}

void LineEdit::DeleteWordBack() {
  if (TakeSelection()) return;
  std::size_t from = cursor_;
  while (from > 0 && (text_[from - 1] == ' ' || text_[from - 1] == '/')) --from;
  while (from > 0 && text_[from - 1] != ' ' && text_[from - 1] != '/') --from;
  text_.erase(from, cursor_ - from);
  cursor_ = from;
}

}  // namespace terminal_dialog
