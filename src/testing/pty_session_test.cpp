// The pty driver plays the terminals and locales that the dialog's tests ask
// for: what reaches the child, what the screen shows, what the keys send.
#include "testing/pty_session.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "testing/temp_folder.h"

namespace testing_support {
namespace {

// Runs a shell line with its standard output on the pipe.
PtyOptions Shell(const std::string& line) {
  PtyOptions options;
  options.program = "/bin/sh";
  options.arguments = {"-c", line};
  options.output = StreamKind::Pipe;
  return options;
}

TEST(PtyTerminals, TermAndLocaleReachTheChildAsSet) {
  const std::string show =
      R"sh(printf '%s|%s|%s|%s.' "${TERM-unset}" "${LANG-unset}" "${LC_ALL-unset}" "$(locale charmap)")sh";
  const struct {
    std::optional<std::string> term, lang, lc_all;
    std::string seen;
  } cases[] = {
      {"xterm-256color", "C.UTF-8", std::nullopt, "xterm-256color|C.UTF-8|unset|UTF-8."},
      {"linux", "C", std::nullopt, "linux|C|unset|ANSI_X3.4-1968."},
      {std::nullopt, std::nullopt, "C.UTF-8", "unset|unset|C.UTF-8|UTF-8."},
      // Not on a usual system: made for the run, and given as LOCPATH.
      {"dumb", "C.UTF-8", "en_US.ISO-8859-1", "dumb|C.UTF-8|en_US.ISO-8859-1|ISO-8859-1."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seen);
    PtyOptions options = Shell(show);
    options.environment.push_back("TERM=vt100");  // the field wins
    options.term = c.term;
    options.lang = c.lang;
    options.lc_all = c.lc_all;
    PtySession pty(options);
    ASSERT_TRUE(pty.WaitForOutput("."));
    EXPECT_EQ(pty.Output(), c.seen);
  }
}

TEST(PtyTerminals, EachTerminalShowsWhatItCanActOn) {
  TempFolder folder;
  const struct {
    std::string term;
    std::optional<bool> utf8;
    std::string bytes, rows;  // the first two, joined by "|"
    bool alternate;
  } cases[] = {
      {"xterm-256color", {}, "main\r\n\x1b[?1049halt", "|alt", true},
      {"linux", {}, "main\r\n\x1b[?1049halt", "main|alt", false},
      {"vt100", {}, "main\r\n\x1b[?1049halt", "main|alt", false},
      // The console's palette sequences have no terminator.
      {"linux", {}, "a\x1b]P0ffffffb\x1b]Rc\x1b]0;title\x07", "abc|", false},
      {"dumb", {}, "a\x1b[2Jb\x1b[?1049h", "a^[[2Jb^[[?1049h|", false},
      // 8-bit: ISO-8859-1 letters, and C1's CSI moving the cursor back.
      {"xterm", false,
       "\xe9t\xe9 ab\x9b"
       "2Dc",
       "été cb|", false},
      {"xterm", true, "\xc3\xa9t\xc3\xa9", "été|", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term + ": " + c.rows);
    PtyOptions options;
    options.program = "/bin/cat";
    options.arguments = {folder.File("bytes", c.bytes)};
    options.term = c.term;
    options.utf8 = c.utf8;
    PtySession pty(options);
    ExitStatus status;
    ASSERT_TRUE(pty.WaitForExit(status));
    const auto rows = [&] { return pty.Row(0) + "|" + pty.Row(1); };
    EXPECT_TRUE(pty.WaitUntil([&] { return rows() == c.rows; }, "the rows")) << rows();
    EXPECT_EQ(pty.Modes().alternate_screen, c.alternate);
  }
}

TEST(PtyTerminals, KeysSendWhatThatTerminalSends) {
  const struct {
    std::string term;
    PtyKey key;
    std::string bytes;  // as od shows them
  } cases[] = {
      {"xterm-256color", PtyKey::Home, " 1b 5b 48"},
      {"xterm-256color", PtyKey::Backspace, " 7f"},
      {"xterm-256color", PtyKey::BackTab, " 1b 5b 5a"},
      {"linux", PtyKey::Home, " 1b 5b 31 7e"},
      {"linux", PtyKey::End, " 1b 5b 34 7e"},
      {"linux", PtyKey::F1, " 1b 5b 5b 41"},
      {"linux", PtyKey::BackTab, " 1b 09"},
      {"linux", PtyKey::Up, " 1b 5b 41"},
      {"vt100", PtyKey::Backspace, " 08"},
      {"vt100", PtyKey::F1, " 1b 4f 50"},
      {"dumb", PtyKey::Enter, " 0d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term + ":" + c.bytes);
    const std::size_t count = c.bytes.size() / 3;
    PtyOptions options =
        Shell("stty raw -echo; echo ready; head -c " + std::to_string(count) + " | od -An -tx1");
    options.term = c.term;
    PtySession pty(options);
    ASSERT_TRUE(pty.WaitForOutput("ready\n"));
    pty.Press(c.key);
    ExitStatus status;
    ASSERT_TRUE(pty.WaitForExit(status));
    EXPECT_EQ(pty.Output(), "ready\n" + c.bytes + "\n");
  }
}

TEST(PtyTerminals, AKeyTheTerminalLacksFailsTheTest) {
  PtyOptions options = Shell("sleep 60");
  options.term = "vt100";
  PtySession pty(options);
  EXPECT_NONFATAL_FAILURE(pty.Press(PtyKey::Home), "a VT100 has no Home key");
  options.term = "dumb";
  PtySession dumb(options);
  EXPECT_NONFATAL_FAILURE(dumb.Press(PtyKey::Up), "a dumb terminal has no Up key");
}

}  // namespace
}  // namespace testing_support
