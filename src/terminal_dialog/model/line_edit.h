// The file-name field's text and cursor, with no terminal code. The cursor
// is a byte offset that always sits on a character boundary, counting each
// invalid UTF-8 byte as a character of its own. Each edit costs the same
// however long the text is (but for moving the bytes after the cursor).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace terminal_dialog {

class LineEdit {
 public:
  // Selected text is replaced by typing and removed by Backspace/Delete,
  // as the platform does with the field's initial text.
  void SetText(std::string_view text, bool select_all);

  const std::string& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }
  bool all_selected() const { return selected_ && !text_.empty(); }

  // Typing stops at this many bytes (0: no limit); SetText is not held to it.
  void set_limit(std::size_t bytes) { limit_ = bytes; }
  std::size_t limit() const { return limit_; }

  // False, and nothing typed, when the text would pass the limit.
  bool Insert(std::string_view bytes);
  void Backspace();
  void Delete();
  void Left();
  void Right();
  void Home();
  void End();
  // By words, as Ctrl-W cuts them: blanks and '/' part them.
  void WordLeft();
  void WordRight();
  // To a byte offset on a character boundary (a click), the selection gone.
  void MoveTo(std::size_t offset);
  void Clear();           // Ctrl-U
  void KillToEnd();       // Ctrl-K
  void DeleteWordBack();  // Ctrl-W

 private:
  std::size_t PreviousBoundary(std::size_t at) const;
  std::size_t NextBoundary(std::size_t at) const;
  bool TakeSelection();

  std::string text_;
  std::size_t cursor_ = 0;
  bool selected_ = false;
  std::size_t limit_ = 0;
};

}  // namespace terminal_dialog
