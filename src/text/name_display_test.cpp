#include "text/name_display.h"

#include <gtest/gtest.h>

#include <clocale>
#include <set>
#include <string>

namespace text {
namespace {

class NameDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  }
  void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }
  std::string saved_;
};

TEST_F(NameDisplayTest, ShowsTextAtItsWidthAndEscapesTheRest) {
  const struct {
    std::string name, text;
    std::size_t cells;
  } cases[] = {
      {"prog.bas", "prog.bas", 8},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", 3},     // é: one cell
      {"e\xCC\x81", "e\xCC\x81", 1},                     // e + combining acute
      {"\xCC\x81x", "\\xcc\\x81x", 9},                   // a mark with nothing to join
      {"\xE4\xB8\xAD.txt", "\xE4\xB8\xAD.txt", 6},       // a wide character
      {"a\x1b]0;pwned\x07z", "a\\x1b]0;pwned\\az", 16},  // OSC title change
      {"a\nb\tc\rd", "a\\nb\\tc\\rd", 10},
      {"back\\slash", "back\\\\slash", 11},
      {"bad\xFF\xC3(", "bad\\xff\\xc3(", 12},   // invalid UTF-8
      {"\xC0\xAF", "\\xc0\\xaf", 8},            // overlong "/"
      {"\xED\xA0\x80", "\\xed\\xa0\\x80", 12},  // a surrogate
      {"csi\xC2\x9B"
       "2J",
       "csi\\xc2\\x9b2J", 13},                                      // C1 control
      {"abc\xE2\x80\xAEtxt.exe", "abc\\xe2\\x80\\xaetxt.exe", 22},  // right-to-left override
      {"del\x7f", "del\\x7f", 7},
      {std::string("nul\0after", 9), "nul\\x00after", 12},
  };
  for (const auto& c : cases) {
    DisplayText shown = DisplayName(c.name);
    EXPECT_EQ(shown.text, c.text) << c.text;
    EXPECT_EQ(shown.cells, c.cells) << c.text;
  }
}

TEST_F(NameDisplayTest, DifferentNamesNeverLookTheSame) {
  const std::string names[] = {"a\\x1b", "a\x1b", "a\\n",     "a\n",
                               "a\\\\",  "a\\",   "\xC3\xA9", "\\xc3\\xa9"};
  std::set<std::string> shown;
  for (const auto& name : names) shown.insert(DisplayName(name).text);
  EXPECT_EQ(shown.size(), std::size(names));
}

TEST_F(NameDisplayTest, WithoutUtf8EveryHighByteIsEscaped) {
  DisplayText shown = DisplayName("\xC3\xA9.bas", 100, false);
  EXPECT_EQ(shown.text, "\\xc3\\xa9.bas");
  EXPECT_EQ(shown.cells, 12u);
}

TEST_F(NameDisplayTest, ShortensInTheMiddleKeepingTheEnd) {
  const struct {
    std::string name;
    std::size_t max;
    std::string text;
    std::size_t cells;
  } cases[] = {
      {"a_very_long_name.bas", 11,
       "a_ver\xE2\x80\xA6"
       "e.bas",
       11},
      {"a_very_long_name.bas", 20, "a_very_long_name.bas", 20},
      {"a_very_long_name.bas", 1, "\xE2\x80\xA6", 1},
      // An escape or a wide character is kept whole or left out, never cut.
      {"\x1b\x1b\x1b"
       "abcdef",
       8,
       "\xE2\x80\xA6"
       "abcdef",
       7},
      {"\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD", 6,
       "\xE4\xB8\xAD\xE2\x80\xA6\xE4\xB8\xAD", 5},
  };
  for (const auto& c : cases) {
    DisplayText shown = DisplayName(c.name, c.max);
    EXPECT_EQ(shown.text, c.text) << c.name << " in " << c.max;
    EXPECT_EQ(shown.cells, c.cells) << c.name << " in " << c.max;
    EXPECT_LE(shown.cells, c.max);
  }
  EXPECT_EQ(DisplayName("long_name.txt", 7, false).text, "lon~txt");
}

}  // namespace
}  // namespace text
