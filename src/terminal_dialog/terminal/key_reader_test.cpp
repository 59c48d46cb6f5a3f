#include "terminal_dialog/terminal/key_reader.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal_dialog/terminal/named_keys.h"
#include "testing/curses_on_pty.h"

namespace terminal_dialog {
namespace {

using testing_support::CursesOnPty;

TEST(KeyReader, CursesCodesAndBytesBecomeKeys) {
  struct Case {
    int status;
    std::uint32_t code;
    Key key;
  };
  const Case cases[] = {
      {KEY_CODE_YES, KEY_UP, Key::Named(KeyName::Up)},
      {KEY_CODE_YES, KEY_NPAGE, Key::Named(KeyName::PageDown)},
      {KEY_CODE_YES, KEY_BTAB, Key::Named(KeyName::BackTab)},
      {KEY_CODE_YES, KEY_BACKSPACE, Key::Named(KeyName::Backspace)},
      {KEY_CODE_YES, KEY_F(7), Key::Named(KeyName::F7)},
      {KEY_CODE_YES, KEY_F(5), Key::Named(KeyName::F5)},
      {KEY_CODE_YES, KEY_SUSPEND, Key::Char(0x1A)},  // TERM=linux's Ctrl-Z
      {KEY_CODE_YES, KEY_F(12), Key{}},
      {ERR, 0, Key{}},
      {OK, U'x', Key::Char(U'x')},
      // The bytes that are a named key when they come alone.
      {OK, U'\r', Key::Named(KeyName::Enter)},
      {OK, U'\n', Key::Named(KeyName::Enter)},
      {OK, U'\t', Key::Named(KeyName::Tab)},
      {OK, 0x1B, Key::Named(KeyName::Escape)},
      {OK, 0x7F, Key::Named(KeyName::Backspace)},
      {OK, 0x08, Key::Char(0x08)},  // Ctrl-H, where the terminal's Backspace is DEL
      {OK, 0x1A, Key::Char(0x1A)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyFromCurses(c.status, c.code), c.key)
        << "status " << c.status << ", code " << c.code << " gave " << KeyLabel(c.key);
  }
}

TEST(KeyReader, MouseReportsAreTakenOutOfWhatWasTyped) {
  struct Case {
    std::string_view bytes;
    std::string_view kept;
  };
  const Case cases[] = {
      {"\x1b[<0;3;1M\x1b[<0;3;1m", ""},
      {"a\x1b[<64;10;20Mb\x1b[<65;1;1Mc", "abc"},
      {"\x1b[M #!x\x1b[M`$%", "x"},            // the older form: three bytes after ESC [ M
      {"\x1bOA\x1b[5~\r", "\x1bOA\x1b[5~\r"},  // keys' sequences stay
      {"x\x1b[<0;3", "x"},                     // cut short at the end
      {"x\x1b[M #", "x"},
      {"\x1b[<0;3;1Zy", "\x1b[<0;3;1Zy"},  // not a report
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithoutMouseReports(c.bytes), c.kept)
        << ::testing::PrintToString(std::string(c.bytes));
  }
}

// Each named key once, known by a label of its own and made from something
// a terminal sends; no byte or key code stands for two keys.
TEST(KeyReader, EveryNamedKeyIsListedOnceWithItsLabelAndCodes) {
  std::set<std::string_view> labels;
  std::set<char> bytes;
  std::set<int> codes;
  for (int n = static_cast<int>(KeyName::Char) + 1; n < static_cast<int>(KeyName::None); ++n) {
    const auto name = static_cast<KeyName>(n);
    const NamedKey* named = FindNamedKey(name);
    ASSERT_NE(named, nullptr) << "key name " << n << " is not listed";
    std::size_t listed = 0;
    for (const NamedKey& key : NamedKeys()) listed += key.name == name ? 1 : 0;
    EXPECT_EQ(listed, 1u) << named->label;
    const bool event = name == KeyName::Mouse || name == KeyName::Resize;
    EXPECT_EQ(named->label.empty(), event) << "key name " << n;
    if (!event) {
      EXPECT_TRUE(labels.insert(named->label).second) << named->label;
    }
    EXPECT_TRUE(named->curses_code != 0 || !named->bytes.empty()) << named->label;
    for (char byte : named->bytes) EXPECT_TRUE(bytes.insert(byte).second) << named->label;
    if (named->curses_code != 0) {
      EXPECT_TRUE(codes.insert(named->curses_code).second) << named->label;
    }
  }
  EXPECT_EQ(NamedKeys().size(), labels.size() + 2);
}

// Alt with an arrow in the one sequence xterm sends for it.
TEST(KeyReader, XtermsAltArrowsAreAltWithTheArrow) {
  CursesOnPty curses("xterm-256color");
  ASSERT_TRUE(curses.ok());
  const std::pair<const char*, KeyName> arrows[] = {{"\x1b[1;3A", KeyName::Up},
                                                    {"\x1b[1;3B", KeyName::Down},
                                                    {"\x1b[1;3C", KeyName::Right},
                                                    {"\x1b[1;3D", KeyName::Left}};
  for (const auto& [sequence, arrow] : arrows) {
    EXPECT_EQ(curses.KeysOf(sequence), std::vector<Key>{Key::Named(arrow, true)}) << sequence + 1;
  }
}

}  // namespace
}  // namespace terminal_dialog
