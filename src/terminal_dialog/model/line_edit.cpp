#include "terminal_dialog/model/line_edit.h"

#include <algorithm>

#include "text/utf8.h"

namespace terminal_dialog {
namespace {

// ASCII, so a move by bytes over them never lands inside a character.
bool IsWordGap(char byte) { return byte == ' ' || byte == '/'; }

}  // namespace

void LineEdit::SetText(std::string_view text, bool select_all) {
  text_ = text;
  cursor_ = text_.size();
  selected_ = select_all;
}

std::size_t LineEdit::NextBoundary(std::size_t at) const {
  return at >= text_.size() ? text_.size() : at + text::Utf8Length(text_, at);
}

std::size_t LineEdit::PreviousBoundary(std::size_t at) const {
  return at == 0 ? 0 : text::Utf8UnitBefore(text_, at);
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

bool LineEdit::Insert(std::string_view bytes) {
  const std::size_t kept = all_selected() ? 0 : text_.size();
  if (limit_ != 0 && bytes.size() > limit_ - std::min(kept, limit_)) return false;
  TakeSelection();
  text_.insert(cursor_, bytes);
  cursor_ += bytes.size();
  return true;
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

void LineEdit::MoveTo(std::size_t offset) {
  selected_ = false;
  cursor_ = std::min(offset, text_.size());
}

void LineEdit::End() {
  selected_ = false;
  cursor_ = text_.size();
}

void LineEdit::WordLeft() {
  selected_ = false;
  while (cursor_ > 0 && IsWordGap(text_[cursor_ - 1])) --cursor_;
  while (cursor_ > 0 && !IsWordGap(text_[cursor_ - 1])) --cursor_;
}

void LineEdit::WordRight() {
  selected_ = false;
  while (cursor_ < text_.size() && IsWordGap(text_[cursor_])) ++cursor_;
  while (cursor_ < text_.size() && !IsWordGap(text_[cursor_])) ++cursor_;
}

void LineEdit::Clear() { SetText("", false); }

void LineEdit::KillToEnd() {
  if (TakeSelection()) return;
  text_.erase(cursor_);
}

void LineEdit::DeleteWordBack() {
  if (TakeSelection()) return;
  std::size_t from = cursor_;
  while (from > 0 && IsWordGap(text_[from - 1])) --from;
  while (from > 0 && !IsWordGap(text_[from - 1])) --from;
  text_.erase(from, cursor_ - from);
  cursor_ = from;
}

}  // namespace terminal_dialog
