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
    bool alternate_screen, asks_cursor;
  } cases[] = {
      {"xterm-256color", std::nullopt, true, true},
      {"linux", std::nullopt, false, true},
      {"vt100", std::nullopt, false, true},
      {"dumb", "TERM=dumb cannot place the cursor", false, false},
      {nullptr, "TERM is not set", false, false},
      {"", "TERM is not set", false, false},
      {"no-such-terminal", "TERM=no-such-terminal is not known to curses", false, false},
      // What the environment holds is shown as safely as a file name.
      {"x\x1b]0;t\a", "TERM=x\\x1b]0;t\\a is not known to curses", false, false},
  };
  for (const auto& c : cases) {
    const char* shown = c.term ? c.term : "(unset)";
    const TerminalDescription description = ReadTerminalDescription(c.term);
    EXPECT_EQ(description.cannot_draw, c.why) << shown;
    EXPECT_EQ(description.alternate_screen, c.alternate_screen) << shown;
    EXPECT_EQ(!description.ask_cursor.empty(), c.asks_cursor) << shown;
    // Kept once read, for every dialog of the run.
    EXPECT_EQ(TerminalDescriptionFor(c.term).cannot_draw, c.why) << shown;
    EXPECT_EQ(&TerminalDescriptionFor(c.term), &TerminalDescriptionFor(c.term)) << shown;
  }
  // Copied out of the description before it was let go: still the terminal's.
  const TerminalDescription xterm = ReadTerminalDescription("xterm");
  EXPECT_EQ(xterm.move_cursor, "\x1b[%i%p1%d;%p2%dH");
  EXPECT_EQ(xterm.scroll_region, "\x1b[%i%p1%d;%p2%dr");
  EXPECT_TRUE(xterm.clear.starts_with("\x1b[H\x1b[2J")) << xterm.clear;
  EXPECT_EQ(xterm.ask_cursor, "\x1b[6n");
}

}  // namespace
}  // namespace line_dialog
