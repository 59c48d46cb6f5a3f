#include "terminal_dialog/terminal/inline_region.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>

namespace terminal_dialog {
namespace {

TEST(InlineRegion, TakesTheLinesBelowThePromptAndScrollsOnlyWhenTooFewAreLeft) {
  struct Case {
    const char* what;
    int rows;
    CursorPosition cursor;
    InlineRegion region;
  };
  // 24 rows: at least 14 of them (three fifths) for the dialog.
  const Case cases[] = {
      {"prompt at the top, its line written", 24, {0, 7}, {1, 23, 0, {0, 7}}},
      {"cursor at a line's start: that line too", 24, {5, 0}, {5, 19, 0, {5, 0}}},
      {"just enough lines below", 24, {10, 0}, {10, 14, 0, {10, 0}}},
      {"too few below: the screen scrolls", 24, {15, 0}, {10, 14, 5, {10, 0}}},
      {"at the bottom, after a prompt", 24, {23, 2}, {10, 14, 14, {9, 2}}},
      {"at the bottom, at a line's start", 24, {23, 0}, {10, 14, 13, {10, 0}}},
      {"a small screen keeps the prompt's line", 12, {11, 2}, {1, 11, 11, {0, 2}}},
      {"a tall screen", 60, {59, 0}, {24, 36, 35, {24, 0}}},
      {"an answer past the screen counts as its last line", 24, {40, 0}, {10, 14, 13, {10, 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceInlineRegion(c.rows, c.cursor, 12), c.region) << c.what;
  }
}

TEST(InlineRegion, ReadsTheCursorFromTheTerminalsAnswer) {
  struct Case {
    std::string bytes;
    std::optional<CursorPosition> position;
    std::size_t start = 0, end = 0;  // where the answer lies in bytes
  };
  const Case cases[] = {
      {"\x1b[24;1R", CursorPosition{23, 0}, 0, 7},
      {"\x1b[1;80R", CursorPosition{0, 79}, 0, 7},
      {"typed ahead\x1b[5;3Rmore", CursorPosition{4, 2}, 11, 17},  // keys around it
      {"\x9b"
       "7;9R",
       CursorPosition{6, 8}, 0, 5},                         // an 8-bit CSI
      {"\x1b[OA\x1b[12;4R", CursorPosition{11, 3}, 4, 11},  // a key's sequence first
      {"\x1b[24;1", std::nullopt},                          // cut short
      {"\x1b[0;0R", std::nullopt},
      {"\x1b[;5R", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<CursorAnswer> answer = FindCursorAnswer(c.bytes);
    const std::string shown = ::testing::PrintToString(c.bytes);
    ASSERT_EQ(answer.has_value(), c.position.has_value()) << shown;
    if (!answer) continue;
    EXPECT_EQ(answer->position, *c.position) << shown;
    EXPECT_EQ(answer->start, c.start) << shown;
    EXPECT_EQ(answer->end, c.end) << shown;
  }
}

}  // namespace
}  // namespace terminal_dialog
