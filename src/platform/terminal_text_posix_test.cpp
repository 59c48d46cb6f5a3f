#include "platform/terminal_text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TerminalTextTest, ControlsShowAsQuestionMarksForTheTerminalsCharacterSet) {
  const struct {
    const char* what;
    std::string text;
    std::string on_utf8;  // as a UTF-8 terminal is shown it
    std::string on_8bit;  // as an 8-bit terminal is shown it
  } cases[] = {
      {"plain", "/home/ann/prog.bas", "/home/ann/prog.bas", "/home/ann/prog.bas"},
      {"C0 and DEL", "a\x1b[2Jb\x07\x7f\x01", "a?[2Jb???", "a?[2Jb???"},
      {"raw C1",
       "\x9b"
       "2J\x9d"
       "0;t\x9c",
       "?2J?0;t?", "?2J?0;t?"},
      {"C1 as UTF-8",
       "\xc2\x9b"
       "2J\xc2\x85x\xc2\x80",
       "?2J?x?", "\xc2?2J\xc2?x\xc2?"},
      {"letters", "\xc3\xa9\xc4\x9b", "\xc3\xa9\xc4\x9b", "\xc3\xa9\xc4?"},
      {"bidi controls",
       "a\xe2\x80\xae"
       "b\xe2\x81\xa6\xe2\x81\xa9\xe2\x80\x8f\xd8\x9c",
       "a?b????",
       "a\xe2?\xae"
       "b\xe2?\xa6\xe2?\xa9\xe2??\xd8?"},
      {"beside the bidi controls", "\xe2\x80\xaf\xe2\x81\xaa", "\xe2\x80\xaf\xe2\x81\xaa",
       "\xe2?\xaf\xe2?\xaa"},
      {"invalid", "\xff\xfe\xc3", "\xff\xfe\xc3", "\xff\xfe\xc3"},
      {"overlong ESC", "\xc0\x9b", "\xc0?", "\xc0?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string utf8 = "FN = ";
    AppendShownOnTerminal(utf8, c.text, true);
    EXPECT_EQ(utf8, "FN = " + c.on_utf8);
    std::string bytes;
    AppendShownOnTerminal(bytes, c.text, false);
    EXPECT_EQ(bytes, c.on_8bit);
  }
}

}  // namespace
}  // namespace platform
