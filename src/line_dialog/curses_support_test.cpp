#include "line_dialog/curses_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace line_dialog {
namespace {

TEST(CursesSupportTest, OnlyATerminalThatCanPlaceTheCursorIsDrawnOn) {
  const struct {
    const char* term;
    std::optional<std::string> why;
  } cases[] = {
      {"xterm-256color", std::nullopt},
      {"linux", std::nullopt},
      {"vt100", std::nullopt},
      {"dumb", "TERM=dumb cannot place the cursor"},
      {nullptr, "TERM is not set"},
      {"", "TERM is not set"},
      {"no-such-terminal", "TERM=no-such-terminal is not known to curses"},
      // What the environment holds is shown as safely as a file name.
      {"x\x1b]0;t\a", "TERM=x\\x1b]0;t\\a is not known to curses"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WhyCursesCannotDraw(c.term), c.why) << (c.term ? c.term : "(unset)");
  }
}

}  // namespace
}  // namespace line_dialog
