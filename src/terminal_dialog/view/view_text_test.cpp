#include "terminal_dialog/view/view_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/scoped_ctype.h"
#include "text/name_display.h"
#include "text/utf8.h"

namespace terminal_dialog {
namespace {

using text::DisplayEditText;
using text::DisplayText;
using text::Utf8Length;

class FieldWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(utf8_.ok()); }
  testing_support::ScopedCtype utf8_{"C.UTF-8"};
};

TEST_F(FieldWindowTest, ShowsTheTextAroundTheCursor) {
  const struct {
    std::string text;
    std::size_t cursor;
    int width;
    std::string shown;
    int cursor_col;
  } cases[] = {
      {"abcdefghij", 10, 5, "ghij", 4},  // a column left for the cursor
      {"abcdefghij", 3, 5, "abcde", 3},
      {"abcdefghij", 0, 5, "abcde", 0},
      {"\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD", 9, 6, "\xE4\xB8\xAD\xE4\xB8\xAD", 4},
      {"ab\x1b", 3, 6, "b\\x1b", 5},
  };
  for (const auto& c : cases) {
    const FieldWindow window = FieldWindowFor(c.text, c.cursor, c.width);
    EXPECT_EQ(window.text, c.shown) << c.text << " at " << c.cursor;
    EXPECT_EQ(window.cursor_col, c.cursor_col) << c.text << " at " << c.cursor;
  }
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// By brute force: the earliest byte to start at that shows what the whole
// text shows from there (an escaped character may be cut between its bytes)
// and leaves what is before the cursor in width - 1 columns.
FieldWindow Expected(std::string_view text, std::size_t cursor, int width) {
  const std::size_t cells = static_cast<std::size_t>(width);
  const std::string whole = DisplayEditText(text, SIZE_MAX).text;
  std::size_t start = 0;
  for (; start < cursor; ++start) {
    if (!EndsWith(whole, DisplayEditText(text.substr(start), SIZE_MAX).text)) continue;
    if (DisplayEditText(text.substr(start, cursor - start), SIZE_MAX).cells <= cells - 1) break;
  }
  const DisplayText shown = DisplayEditText(text.substr(start), cells);
  const DisplayText before = DisplayEditText(text.substr(start, cursor - start), SIZE_MAX);
  return {shown.text, static_cast<int>(shown.cells), static_cast<int>(before.cells)};
}

// Every text of up to four pieces that differ in how they are shown: ASCII,
// a wide character, a combining mark, a control, an invalid byte, a hidden
// character, a blank and a backslash.
TEST_F(FieldWindowTest, AgreesWithABruteForceSearchOnEveryShortText) {
  const std::vector<std::string> pieces = {"a",    "\xE4\xB8\xAD", "\xCC\x81", "\x1b",
                                           "\xFF", "\xE2\x80\x8B", " ",        "\\"};
  std::vector<std::string> texts = {""};
  for (std::size_t from = 0, length = 0; length < 4; ++length) {
    const std::size_t to = texts.size();
    for (std::size_t i = from; i < to; ++i) {
      for (const std::string& piece : pieces) texts.push_back(texts[i] + piece);
    }
    from = to;
  }
  for (const std::string& text : texts) {
    for (std::size_t cursor = 0;; cursor += Utf8Length(text, cursor)) {
      for (int width : {1, 2, 3, 5, 8}) {
        const FieldWindow got = FieldWindowFor(text, cursor, width);
        const FieldWindow want = Expected(text, cursor, width);
        ASSERT_EQ(got.text, want.text)
            << testing::PrintToString(text) << " at " << cursor << " in " << width;
        ASSERT_EQ(got.cells, want.cells);
        ASSERT_EQ(got.cursor_col, want.cursor_col)
            << testing::PrintToString(text) << " at " << cursor << " in " << width;
      }
      if (cursor >= text.size()) break;
    }
  }
}

}  // namespace
}  // namespace terminal_dialog
