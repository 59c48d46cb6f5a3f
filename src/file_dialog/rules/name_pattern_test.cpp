#include "file_dialog/rules/name_pattern.h"

#include <gtest/gtest.h>

namespace file_dialog {
namespace {

TEST(NamePatternTest, MatchesLikeTheFilterList) {
  const struct {
    std::string_view patterns, name;
    bool matches;
  } cases[] = {
      {"*.BAS", "prog.bas", true},
      {"*.BAS", "PROG.BAS", true},
      {"*.BAS", "prog.bas.txt", false},
      {"*.BAS", "prog.basx", false},
      {"*.BAS", ".bas", true},
      {"*.BAS", "bas", false},
      {"*.*", "README", true},
      {"*.*", "a.b", true},
      {"*", "anything", true},
      {"*.BAS;*.TXT", "notes.txt", true},
      {" *.BAS ; *.TXT ", "notes.TXT", true},
      {"*.BAS;*.TXT", "notes.doc", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?c",
       "a\xc3\xa9"
       "c",
       true},  // one character, two bytes
      {"a?c",
       "a\xff\xfe"
       "c",
       false},  // two invalid bytes are two characters
      {"*a*b", "xaxxab", true},
      {"*a*b", "xaxxa", false},
      {"file??.txt", "FILE10.TXT", true},
      {"*x", "x", true},
      {"**", "", true},
      {"", "any", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NamePattern(c.patterns).Matches(c.name), c.matches)
        << "'" << c.patterns << "' on '" << c.name << "'";
  }
}

TEST(NamePatternTest, SplitsAndTrims) {
  EXPECT_EQ(SplitPatterns(" *.a ;;*.b;"), (std::vector<std::string_view>{"*.a", "*.b"}));
  EXPECT_TRUE(NamePattern("*.TXT;*.*").matches_all());
  EXPECT_FALSE(NamePattern("*.TXT").matches_all());
}

}  // namespace
}  // namespace file_dialog
