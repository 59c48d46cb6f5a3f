// Inputs on which the pattern fuzz target found the matcher breaking its own
// rules: "?" is one UTF-8 sequence or one byte that starts none, and the
// quick suffix test must say what the full matcher says.
#include <gtest/gtest.h>

#include "file_dialog/rules/name_pattern.h"

namespace file_dialog {
namespace {

TEST(NamePatternFoundTest, QuestionMarkTakesOnlyWellFormedSequencesWhole) {
  const struct {
    std::string_view pattern, name;
    bool matches;
  } cases[] = {
      {"?", "\xF4\xA4\xAE\x9E", false},  // past U+10FFFF: four bytes, four characters
      {"????", "\xF4\xA4\xAE\x9E", true},
      {"?", "\xFF\x8D\x9E\x8D", false},  // 0xFF starts no sequence
      {"a?*?", "a\xFF\x8D\x9E\x8D", true},
      {"?", "\xE0\x8F\x96", false},  // overlong
      {"?", "\xED\xA0\x80", false},  // a surrogate
      {"?", "\xF0\x9F\x98\x80", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches)
        << testing::PrintToString(std::string(c.pattern)) << " on "
        << testing::PrintToString(std::string(c.name));
  }
}

TEST(NamePatternFoundTest, LiteralsTakeWholeCharactersSoEveryStarCanReachTheMatch) {
  // Literals matched a byte at a time while the stars stepped by characters,
  // so the quick matcher, which only ever widens its last star, disagreed
  // with a full search. Now every step takes a whole character: the name
  // ends with the one character E0 B3 B3, which the lone B3 is not.
  const std::string_view pattern = "*\xE0\xE0\xB3*\xB3";
  const std::string_view name = "\xE0\xB3\xB3\xB3\\\xE0\xE0\xB3*\xB3\\\xE0\xE0\xB3\xB3";
  EXPECT_FALSE(WildcardMatch(pattern, name));
  EXPECT_FALSE(NamePattern(pattern).Matches(name));
  // Whole characters on both sides: "E0 B3 B3" is one here.
  EXPECT_TRUE(WildcardMatch("*\xE0\xB3\xB3", "x\xE0\xB3\xB3"));
  EXPECT_FALSE(WildcardMatch("*\xB3\xB3", "x\xE0\xB3\xB3"));
}

TEST(NamePatternFoundTest, SuffixShortcutAgreesWithTheFullMatcher) {
  // "*" then a byte that ends a character inside the name: the full matcher
  // steps over whole characters, so it cannot start there.
  const struct {
    std::string_view pattern, name;
  } cases[] = {
      {"*\xBE", "\xEC\xBE\xBE"},
      {"*\x80", "\xC3\x80"},
      {"*\x94", "\xF4\xF0\x83\xD5\x94-\xCC\x94"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NamePattern(c.pattern).Matches(c.name), WildcardMatch(c.pattern, c.name))
        << testing::PrintToString(std::string(c.pattern)) << " on "
        << testing::PrintToString(std::string(c.name));
  }
}

}  // namespace
}  // namespace file_dialog
