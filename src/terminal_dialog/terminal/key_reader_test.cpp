#include "terminal_dialog/terminal/key_reader.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "terminal_dialog/terminal/named_keys.h"
#include "testing/scoped_ctype.h"

namespace terminal_dialog {
namespace {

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

// curses reading a pseudo-terminal, set up as the dialog sets it up; the
// test types on the other side.
class CursesOnPty {
 public:
  explicit CursesOnPty(const char* term) {
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) return;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    in_ = fdopen(slave, "r");
    out_ = fdopen(dup(slave), "w");
    if (in_ == nullptr || out_ == nullptr) return;
    screen_ = newterm(term, out_, in_);
    if (screen_ == nullptr) return;
    set_term(screen_);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    // Far above the time a loaded machine takes to pass the bytes on.
    set_escdelay(200);
    DefineKeySequences();
  }
  ~CursesOnPty() {
    if (screen_ != nullptr) {
      endwin();
      delscreen(screen_);
    }
    if (in_ != nullptr) std::fclose(in_);
    if (out_ != nullptr) std::fclose(out_);
    if (master_ >= 0) close(master_);
  }
  CursesOnPty(const CursesOnPty&) = delete;
  CursesOnPty& operator=(const CursesOnPty&) = delete;

  bool ok() const { return screen_ != nullptr; }

  // The keys that the bytes, typed at once, are read as.
  std::vector<Key> KeysOf(std::string_view bytes) {
    char drawn[4096];
    while (read(master_, drawn, sizeof drawn) > 0) {
    }
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return {};
    pollfd arrived{fileno(in_), POLLIN, 0};
    if (poll(&arrived, 1, 10000) != 1) return {};
    std::vector<Key> keys;
    while (std::optional<TerminalInput> input = ReadTerminalInput()) {
      if (input->kind == TerminalInput::Kind::Key) keys.push_back(input->key);
    }
    return keys;
  }

 private:
  int master_ = -1;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  SCREEN* screen_ = nullptr;
};

// What a person can press at this terminal to give the key: each way.
std::vector<std::string> WaysToType(const Key& key) {
  std::vector<std::string> ways;
  if (key.name == KeyName::Char) {
    const std::string typed = TypedText(key.ch == kAnyPrintable ? U'x' : key.ch);
    if (!typed.empty()) ways.push_back(typed);
  } else if (const NamedKey* named = FindNamedKey(key.name)) {
    for (char byte : named->bytes) ways.emplace_back(1, byte);
    char* sequence = named->curses_code != 0 ? keybound(named->curses_code, 0) : nullptr;
    if (sequence != nullptr) ways.emplace_back(sequence);
    std::free(sequence);
  }
  if (key.alt) {
    for (std::string& way : ways) way.insert(0, "\x1b");
  }
  return ways;
}

std::string Shown(std::string_view bytes) {
  std::string shown;
  for (unsigned char byte : bytes) {
    if (byte >= 0x20 && byte < 0x7F) {
      shown += static_cast<char>(byte);
      continue;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    shown += hex;
  }
  return shown;
}

// Every key the dialog's table binds comes out of the reader as that key,
// from what a terminal sends for it, in each terminal and locale here.
TEST(KeyReader, EveryKeyTheBindingsNameIsOneTheReaderMakes) {
  for (const char* locale : {"C", "C.UTF-8"}) {
    testing_support::ScopedCtype ctype(locale);
    ASSERT_TRUE(ctype.ok()) << locale;
    for (const char* term : {"xterm-256color", "linux"}) {
      SCOPED_TRACE(std::string(term) + " in " + locale);
      CursesOnPty curses(term);
      ASSERT_TRUE(curses.ok());
      std::vector<Key> walked;
      for (const Binding& binding : KeyBindings()) {
        if (binding.key.name == KeyName::Resize) continue;  // a signal, not typed
        if (std::find(walked.begin(), walked.end(), binding.key) != walked.end()) continue;
        walked.push_back(binding.key);
        const Key expected =
            binding.key.ch == kAnyPrintable ? Key::Char(U'x', binding.key.alt) : binding.key;
        const std::string label = KeyLabel(binding.key);
        EXPECT_FALSE(label.empty());
        const std::vector<std::string> ways = WaysToType(binding.key);
        EXPECT_FALSE(ways.empty()) << label << ": nothing a terminal sends makes it";
        for (const std::string& way : ways) {
          EXPECT_EQ(curses.KeysOf(way), std::vector<Key>{expected})
              << label << " from " << Shown(way);
        }
      }
    }
  }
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
