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

// Every text of up to four of the pieces.
std::vector<std::string> EveryText(const std::vector<std::string>& pieces) {
  std::vector<std::string> texts = {""};
  for (std::size_t from = 0, length = 0; length < 4; ++length) {
    const std::size_t to = texts.size();
    for (std::size_t i = from; i < to; ++i) {
      for (const std::string& piece : pieces) texts.push_back(texts[i] + piece);
    }
    from = to;
  }
  return texts;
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
  for (const std::string& text :
       EveryText({"a", "\xE4\xB8\xAD", "\xCC\x81", "\x1b", "\xFF", "\xE2\x80\x8B", " ", "\\"})) {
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

// On safe texts: ASCII, a wide character, a combining mark, an escape and a
// blank.
class ShownTextTest : public FieldWindowTest {};

// By brute force: the longest run of whole characters from the start whose
// columns, measured whole, fit.
ShownText LongestFittingStart(std::string_view safe, int width) {
  ShownText best;
  for (std::size_t end = 0;; end += Utf8Length(safe, end)) {
    const int cells = ShownWidth(safe.substr(0, end));
    if (cells <= width) best = {std::string(safe.substr(0, end)), cells};
    if (end >= safe.size()) break;
  }
  return best;
}

TEST_F(ShownTextTest, CutsAtTheLastWholeCharacterThatFits) {
  for (const std::string& text : EveryText({"a", "\xE4\xB8\xAD", "\xCC\x81", "\\x1b", " "})) {
    for (int width : {0, 1, 2, 3, 5, 40}) {
      const ShownText got = CutToWidth(text, width);
      const ShownText want = LongestFittingStart(text, width);
      ASSERT_EQ(got.text, want.text) << testing::PrintToString(text) << " in " << width;
      ASSERT_EQ(got.cells, want.cells) << testing::PrintToString(text) << " in " << width;
    }
  }
}

TEST_F(ShownTextTest, NamesAndPaddingKeepTheirMeasure) {
  const struct {
    std::string name;
    int width;
    std::string shown;
    int cells;
  } cases[] = {
      {"short.bas", 20, "short.bas", 9},
      {"\xE4\xB8\xAD\xE4\xB8\xAD.bas", 20, "\xE4\xB8\xAD\xE4\xB8\xAD.bas", 8},
      {"a long name.bas", 9,
       "a lo\xE2\x80\xA6"
       ".bas",
       9},  // the end stays
      {"esc\x1b", 20, "esc\\x1b", 7},
  };
  for (const auto& c : cases) {
    const ShownText fitted = FitName(c.name, c.width);
    EXPECT_EQ(fitted.text, c.shown) << c.name;
    EXPECT_EQ(fitted.cells, c.cells) << c.name;
    EXPECT_EQ(fitted.cells, ShownWidth(fitted.text)) << c.name;
    const std::string padded = Padded(fitted, c.width);
    EXPECT_EQ(ShownWidth(padded), c.width) << c.name;
    EXPECT_TRUE(padded.starts_with(c.shown)) << c.name;
  }
  EXPECT_EQ(Padded({"too wide", 8}, 3), "too wide");
}

TEST_F(ShownTextTest, WrapsAtBlanksAndLineEnds) {
  const struct {
    std::string text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"one two three", 7, {"one two", "three"}},
      {"one two three", 6, {"one", "two", "three"}},
      {"abcd efgh", 4, {"abcd", "efgh"}},  // no blank at a line's start
      {"one two", 7, {"one two"}},
      {"a\n\nb", 7, {"a", "", "b"}},
      {"", 7, {""}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},  // a word longer than a line
      {"\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD", 5, {"\xE4\xB8\xAD\xE4\xB8\xAD", "\xE4\xB8\xAD"}},
      // Narrower than one character: that character alone, not a byte of it.
      {"\xE4\xB8\xAD", 1, {"\xE4\xB8\xAD"}},
      {"e\xCC\x81 x", 1, {"e\xCC\x81", "x"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WrapText(c.text, c.width), c.lines)
        << testing::PrintToString(c.text) << " in " << c.width;
  }
}

}  // namespace
}  // namespace terminal_dialog
