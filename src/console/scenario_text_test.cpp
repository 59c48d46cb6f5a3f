// The scenario texts are what the Wine and terminal runs are held to: a
// matcher that let a wrong byte through would make every scenario pass.
#include <gtest/gtest.h>

#include "testing/program_scenarios.h"

namespace testing_support {
namespace {

const PathForm kWindows{'\\', "Z:\\w", "Z:\\bin"};

struct MatchCase {
  const char* expected;
  const char* actual;
  bool matches;
};

TEST(ScenarioTextTest, MatchesOnlyTheExactBytesButTheBracketedLetterCase) {
  const MatchCase cases[] = {
      {"FN = {W}/a.bas\r\n", "FN = Z:\\w\\a.bas\r\n", true},
      {"FN = {W}/a.bas\r\n", "FN = Z:\\w\\a.bas\n", false},      // a lost CR
      {"FN = {W}/a.bas\r\n", "FN = Z:\\w\\a.bas\r\n> ", false},  // more output
      {"FN = {W}/a.bas\r\n", "FN = Z:\\w\\a.BAS\r\n", false},    // case outside [..]
      {"FN = {W}/a[.bas]\r\n", "FN = Z:\\w\\a.BAS\r\n", true},
      {"FN = {W}/a[.bas]\r\n", "FN = Z:\\w\\a.txt\r\n", false},
      {"FN = {W}/a[.bas]\r\n", "FN = Z:\\w\\a.ba", false},
      {"P0 = {P}/\r\n", "P0 = Z:\\bin\\\r\n", true},
      {"I{/}O error 6.", "I/O error 6.", true},
      {"I{/}O error 6.", "I\\O error 6.", false},
      {"", "", true},
      {"", "x", false},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(MatchesExpected(c.expected, c.actual, kWindows), c.matches)
        << Visible(c.expected) << " against " << Visible(c.actual);
  }
}

TEST(ScenarioTextTest, MapsSeparatorsAndFoldersForEachPlatform) {
  const PathForm linux_form{'/', "/tmp/w", "/opt/bin"};
  EXPECT_EQ(PlatformText("CD = {W}\r\nP1 = {W}/sub/\r\n", kWindows),
            "CD = Z:\\w\r\nP1 = Z:\\w\\sub\\\r\n");
  EXPECT_EQ(PlatformText("P0 = {P}/ [x.BAS]", linux_form), "P0 = /opt/bin/ x.BAS");
}

}  // namespace
}  // namespace testing_support
