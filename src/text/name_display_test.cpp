#include "text/name_display.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <clocale>
#include <set>
#include <string>

#include "testing/scoped_ctype.h"
#include "testing/test_locales.h"

namespace text {
namespace {

using testing_support::ScopedCtype;

class NameDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(utf8_.ok()); }
  ScopedCtype utf8_{"C.UTF-8"};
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
  const std::string names[] = {
      "a\\x1b", "a\x1b", "a\\n", "a\n", "a\\\\", "a\\", "\xC3\xA9", "\\xc3\\xa9",
      // Blanks and what shows as little or nothing.
      "a", "a ", "a  ", " a", "a\\x20", "a b",
      "a\xC2\xA0"
      "b",
      "a\xE2\x80\x8B", "a\xE2\x80\x8B ", "a\xE3\x80\x80", " ", "  ", "\xEF\xBB\xBF", ""};
  std::set<std::string> shown;
  for (const auto& name : names) shown.insert(DisplayName(name).text);
  EXPECT_EQ(shown.size(), std::size(names));
}

// Names that differ only by such a character would look the same.
TEST_F(NameDisplayTest, CharactersThatShowNothingOrABlankAreEscaped) {
  const struct {
    const char* what;
    std::string inner, escaped;
  } cases[] = {
      {"zero-width space", "\xE2\x80\x8B", "\\xe2\\x80\\x8b"},
      {"zero-width joiner", "\xE2\x80\x8D", "\\xe2\\x80\\x8d"},
      {"word joiner", "\xE2\x81\xA0", "\\xe2\\x81\\xa0"},
      {"byte order mark", "\xEF\xBB\xBF", "\\xef\\xbb\\xbf"},
      {"soft hyphen", "\xC2\xAD", "\\xc2\\xad"},
      {"variation selector 16", "\xEF\xB8\x8F", "\\xef\\xb8\\x8f"},
      {"tag letter A", "\xF3\xA0\x81\x81", "\\xf3\\xa0\\x81\\x81"},
      {"left-to-right isolate", "\xE2\x81\xA6", "\\xe2\\x81\\xa6"},
      {"Arabic letter mark", "\xD8\x9C", "\\xd8\\x9c"},
      {"Hangul filler", "\xE1\x85\x9F", "\\xe1\\x85\\x9f"},
      {"no-break space", "\xC2\xA0", "\\xc2\\xa0"},
      {"ideographic space", "\xE3\x80\x80", "\\xe3\\x80\\x80"},
      {"line separator", "\xE2\x80\xA8", "\\xe2\\x80\\xa8"},
      {"musical format control", "\xF0\x9D\x85\xB3", "\\xf0\\x9d\\x85\\xb3"},
  };
  for (const auto& c : cases) {
    const DisplayText shown = DisplayName("a" + c.inner + "b");
    EXPECT_EQ(shown.text, "a" + c.escaped + "b") << c.what;
    EXPECT_EQ(shown.cells, 2 + c.escaped.size()) << c.what;
  }
  // A heart with its emoji selector: the heart shows, the selector is escaped.
  EXPECT_EQ(DisplayName("\xE2\x9D\xA4\xEF\xB8\x8F").text, "\xE2\x9D\xA4\\xef\\xb8\\x8f");
}

TEST_F(NameDisplayTest, BlanksAtTheEndsOfANameShowWhereTheyAre) {
  const struct {
    std::string name, text;
  } cases[] = {
      {" ", "\\x20"},
      {"   ", "\\x20\\x20\\x20"},
      {"name ", "name\\x20"},
      {" name", "\\x20name"},
      {"  a  b  ", "\\x20\\x20a  b\\x20\\x20"},
      {"a b", "a b"},
      {"a\t ", "a\\t\\x20"},
  };
  for (const auto& c : cases) {
    const DisplayText shown = DisplayName(c.name);
    EXPECT_EQ(shown.text, c.text) << "[" << c.name << "]";
    EXPECT_EQ(shown.cells, c.text.size()) << "[" << c.name << "]";
  }
  // Shortened, a blank's escape is kept whole or left out.
  EXPECT_EQ(DisplayName("      ", 10).text, "\\x20\xE2\x80\xA6\\x20");
  // Text being typed shows its blanks by the cursor instead.
  EXPECT_EQ(DisplayEditText(" a ", 10).text, " a ");
}

TEST_F(NameDisplayTest, InTheCLocaleEveryHighByteIsEscaped) {
  ScopedCtype c("C");
  ASSERT_TRUE(c.ok());
  ASSERT_FALSE(LocaleIsUtf8());
  DisplayText shown = DisplayName("\xC3\xA9.bas");
  EXPECT_EQ(shown.text, "\\xc3\\xa9.bas");
  EXPECT_EQ(shown.cells, 12u);
  EXPECT_EQ(DisplayName("long_name.txt", 7).text, "lon~txt");
}

// Each byte is a character there: what the locale shows stays, the rest is
// escaped as in UTF-8.
TEST_F(NameDisplayTest, InASingleByteLocaleWhatItCanShowIsShown) {
  const std::string latin1_name = "en_US.ISO-8859-1";
  if (auto folder = testing_support::LocaleFolderFor(latin1_name)) {
    setenv("LOCPATH", folder->c_str(), 1);  // where setlocale finds a locale made for the tests
  }
  ScopedCtype latin1(latin1_name);
  ASSERT_TRUE(latin1.ok()) << "no locale " << latin1_name;
  ASSERT_FALSE(LocaleIsUtf8());
  const struct {
    std::string name, text;
    std::size_t cells;
  } cases[] = {
      {"caf\xE9.bas", "caf\xE9.bas", 8},
      {"\xC3\xA9", "\xC3\xA9", 2},  // UTF-8 bytes, read as Latin-1
      {"csi\x9B"
       "2J",
       "csi\\x9b2J", 9},  // C1 control
      {"a\xA0"
       "b\xAD",
       "a\\xa0b\\xad", 10},  // no-break space, soft hyphen
      {"\xFF\x1b", "\xFF\\x1b", 5},
  };
  for (const auto& c : cases) {
    const DisplayText shown = DisplayName(c.name);
    EXPECT_EQ(shown.text, c.text) << c.text;
    EXPECT_EQ(shown.cells, c.cells) << c.text;
  }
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
}

}  // namespace
}  // namespace text
