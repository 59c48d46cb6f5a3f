// Every key the table binds, typed as each common terminal sends it, read
// under each terminal's TERM. The sequences are those of `infocmp -1 -x`
// for the terminal's entry (ncurses 6.4), and what real xterm, rxvt-unicode
// and PuTTY sent for each key pressed (real_terminal_keys.txt beside this
// file, recorded by scripts/record_terminal_keys.sh).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "terminal_dialog/key_bindings.h"
#include "terminal_dialog/terminal/key_reader.h"
#include "terminal_dialog/terminal/named_keys.h"
#include "testing/curses_on_pty.h"
#include "testing/scoped_ctype.h"

namespace terminal_dialog {
namespace {

using testing_support::CursesOnPty;

struct Sent {
  std::string_view bytes;
  Key key;  // what a person pressed
};

constexpr Key N(KeyName name) { return Key::Named(name); }
constexpr Key AltN(KeyName name) { return Key::Named(name, true); }
constexpr Key CtrlN(KeyName name) { return Key::Named(name, false, true); }

struct Terminal {
  const char* name;
  std::vector<Sent> keys;
};

// Bytes common to them all: Tab, CR, DEL and ^H, Esc-prefixed letters.
const std::vector<Sent> kCommon = {
    {"\t", N(KeyName::Tab)},
    {"\r", N(KeyName::Enter)},
    {"\x7f", N(KeyName::Backspace)},
    {"\x08", Key::Char(0x08)},
    {"\x1bh", Key::Char(U'h', true)},
    {"\x1b"
     "1",
     Key::Char(U'1', true)},
};

const std::vector<Terminal>& Terminals() {
  static const std::vector<Terminal> terminals = {
      {"xterm-256color",
       {{"\x1bOA", N(KeyName::Up)},
        {"\x1bOB", N(KeyName::Down)},
        {"\x1bOC", N(KeyName::Right)},
        {"\x1bOD", N(KeyName::Left)},
        {"\x1b[5~", N(KeyName::PageUp)},
        {"\x1b[6~", N(KeyName::PageDown)},
        {"\x1bOH", N(KeyName::Home)},
        {"\x1bOF", N(KeyName::End)},
        {"\x1b[3~", N(KeyName::Delete)},
        {"\x1bOM", N(KeyName::Enter)},
        {"\x1b[Z", N(KeyName::BackTab)},
        {"\x1bOP", N(KeyName::F1)},
        {"\x1bOR", N(KeyName::F3)},
        {"\x1bOS", N(KeyName::F4)},
        {"\x1b[15~", N(KeyName::F5)},
        {"\x1b[18~", N(KeyName::F7)},
        {"\x1b[1;3A", AltN(KeyName::Up)},
        {"\x1b[1;3B", AltN(KeyName::Down)},
        {"\x1b[1;3C", AltN(KeyName::Right)},
        {"\x1b[1;3D", AltN(KeyName::Left)},
        {"\x1b[1;5C", CtrlN(KeyName::Right)},
        {"\x1b[1;5D", CtrlN(KeyName::Left)},
        {"\x1b[1;5H", CtrlN(KeyName::Home)},
        {"\x1b[1;2F", N(KeyName::End)},
        // The keypad in application mode (ka1, kc1, ka3, kc3), NumLock off.
        {"\x1bOw", N(KeyName::Home)},
        {"\x1bOq", N(KeyName::End)},
        {"\x1bOy", N(KeyName::PageUp)},
        {"\x1bOs", N(KeyName::PageDown)},
        {"\x1bOx", N(KeyName::Up)},
        {"\x1bOn", N(KeyName::Delete)},
        {"\x1bOj", Key::Char(U'*')},
        // Meta as the modifier number 9.
        {"\x1b[1;9D", AltN(KeyName::Left)},
        // Outside application mode (xterm+noapp).
        {"\x1b[A", N(KeyName::Up)},
        {"\x1b[B", N(KeyName::Down)},
        {"\x1b[C", N(KeyName::Right)},
        {"\x1b[D", N(KeyName::Left)},
        {"\x1b[H", N(KeyName::Home)},
        {"\x1b[F", N(KeyName::End)}}},
      {"tmux-256color",
       {{"\x1b[1~", N(KeyName::Home)},
        {"\x1b[4~", N(KeyName::End)},
        {"\x1bOA", N(KeyName::Up)},
        {"\x1bOB", N(KeyName::Down)},
        {"\x1b[5~", N(KeyName::PageUp)},
        {"\x1b[6~", N(KeyName::PageDown)},
        {"\x1b[3~", N(KeyName::Delete)},
        {"\x1b[Z", N(KeyName::BackTab)},
        {"\x1bOP", N(KeyName::F1)},
        {"\x1bOR", N(KeyName::F3)},
        {"\x1bOS", N(KeyName::F4)},
        {"\x1b[15~", N(KeyName::F5)},
        {"\x1b[18~", N(KeyName::F7)},
        {"\x1b[1;2H", N(KeyName::Home)},
        {"\x1b[1;5H", CtrlN(KeyName::Home)},
        {"\x1b[1;5F", CtrlN(KeyName::End)},
        {"\x1b[1;3A", AltN(KeyName::Up)},
        {"\x1b[1;3B", AltN(KeyName::Down)},
        {"\x1b[1;3C", AltN(KeyName::Right)},
        {"\x1b[1;3D", AltN(KeyName::Left)},
        {"\x1b[1;5C", CtrlN(KeyName::Right)},
        {"\x1b[1;5D", CtrlN(KeyName::Left)},
        // Alt as an ESC before the key, as tmux passes it on.
        {"\x1b\x1bOA", AltN(KeyName::Up)}}},
      {"screen-256color",
       {{"\x1b[1~", N(KeyName::Home)},
        {"\x1b[4~", N(KeyName::End)},
        {"\x1bOA", N(KeyName::Up)},
        {"\x1bOD", N(KeyName::Left)},
        {"\x1b[5~", N(KeyName::PageUp)},
        {"\x1b[6~", N(KeyName::PageDown)},
        {"\x1b[3~", N(KeyName::Delete)},
        {"\x1b[Z", N(KeyName::BackTab)},
        {"\x1bOP", N(KeyName::F1)},
        {"\x1bOR", N(KeyName::F3)},
        {"\x1bOS", N(KeyName::F4)},
        {"\x1b[15~", N(KeyName::F5)},
        {"\x1b[18~", N(KeyName::F7)},
        // xterm's modified keys, which screen passes on as they came.
        {"\x1b[1;3A", AltN(KeyName::Up)},
        {"\x1b[1;5D", CtrlN(KeyName::Left)}}},
      {"rxvt-unicode-256color",
       {{"\x1b[A", N(KeyName::Up)},        {"\x1b[B", N(KeyName::Down)},
        {"\x1b[C", N(KeyName::Right)},     {"\x1b[D", N(KeyName::Left)},
        {"\x1b[7~", N(KeyName::Home)},     {"\x1b[8~", N(KeyName::End)},
        {"\x1b[11~", N(KeyName::F1)},      {"\x1b[13~", N(KeyName::F3)},
        {"\x1b[14~", N(KeyName::F4)},      {"\x1b[15~", N(KeyName::F5)},
        {"\x1b[18~", N(KeyName::F7)},      {"\x1bOM", N(KeyName::Enter)},
        {"\x1bOd", CtrlN(KeyName::Left)},  {"\x1bOc", CtrlN(KeyName::Right)},
        {"\x1b[7^", CtrlN(KeyName::Home)}, {"\x1b[8@", CtrlN(KeyName::End)},
        {"\x1b[7$", N(KeyName::Home)},     {"\x1b[d", N(KeyName::Left)},
        {"\x1b\x1b[A", AltN(KeyName::Up)}, {"\x1b\x1b[D", AltN(KeyName::Left)}}},
      {"putty-256color",
       {{"\x1bOA", N(KeyName::Up)},
        {"\x1bOD", N(KeyName::Left)},
        {"\x1b[1~", N(KeyName::Home)},
        {"\x1b[4~", N(KeyName::End)},
        {"\x1b[11~", N(KeyName::F1)},
        {"\x1b[13~", N(KeyName::F3)},
        {"\x1b[14~", N(KeyName::F4)},
        {"\x1b[15~", N(KeyName::F5)},
        {"\x1b[18~", N(KeyName::F7)},
        {"\x1bOM", N(KeyName::Enter)},
        {"\x1b[3~", N(KeyName::Delete)},
        {"\x1b[6~", N(KeyName::PageDown)},
        {"\x1b\x1bOA", AltN(KeyName::Up)},
        {"\x1b\x1b[D", AltN(KeyName::Left)}}},
      {"linux",
       {{"\x1b[A", N(KeyName::Up)},
        {"\x1b[C", N(KeyName::Right)},
        {"\x1b[1~", N(KeyName::Home)},
        {"\x1b[4~", N(KeyName::End)},
        {"\x1b[[A", N(KeyName::F1)},
        {"\x1b[[C", N(KeyName::F3)},
        {"\x1b[[D", N(KeyName::F4)},
        {"\x1b[[E", N(KeyName::F5)},
        {"\x1b[18~", N(KeyName::F7)},
        {"\x1b\t", N(KeyName::BackTab)},
        {"\x1b[3~", N(KeyName::Delete)}}},
      {"vt220",
       {{"\x1b[A", N(KeyName::Up)},
        {"\x1b[D", N(KeyName::Left)},
        {"\x1b[1~", N(KeyName::Home)},
        {"\x1b[4~", N(KeyName::End)},  // Find, Select
        {"\x1bOP", N(KeyName::F1)},
        {"\x1bOS", N(KeyName::F4)},
        {"\x1b[5~", N(KeyName::PageUp)},
        {"\x1b[18~", N(KeyName::F7)},
        {"\x08", N(KeyName::Backspace)}}},
  };
  return terminals;
}

// The places whose keys differ most: a line typed in and the list.
constexpr Place kPlaces[] = {Place::Field, Place::List, Place::Types};

// Where a TERM's terminfo gives bytes another meaning: PuTTY's keypad sends
// / * - as ESC O Q, R, S in application mode (kpDIV, kpMUL, kpSUB), which
// are F2 to F4 elsewhere; and in that mode, which the dialog sets, its Ctrl
// with an arrow is the arrow of the other mode, ESC [ A to D.
bool MeansOtherThere(const char* term, std::string_view bytes) {
  if (std::string_view(term) != "putty-256color") return false;
  const bool arrow =
      bytes.size() == 3 && bytes.starts_with("\x1b[") && bytes[2] >= 'A' && bytes[2] <= 'D';
  return arrow || bytes == "\x1bOQ" || bytes == "\x1bOR" || bytes == "\x1bOS";
}

::testing::AssertionResult ActsAs(const Key& read, const Key& pressed) {
  for (const Place place : kPlaces) {
    if (ActionFor(read, place).handler() != ActionFor(pressed, place).handler()) {
      return ::testing::AssertionFailure()
             << "read as " << KeyLabel(read) << ", which acts otherwise in place "
             << static_cast<int>(place);
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(KeyReaderTerminals, EveryTerminalsKeysActAsBoundUnderEveryTerm) {
  for (const Terminal& running : Terminals()) {
    CursesOnPty curses(running.name);
    if (!curses.ok()) {
      ADD_FAILURE() << "no terminfo entry for " << running.name
                    << " (apt-get install ncurses-term)";
      continue;
    }
    for (const Terminal& sender : Terminals()) {
      std::vector<Sent> keys = sender.keys;
      keys.insert(keys.end(), kCommon.begin(), kCommon.end());
      for (const Sent& sent : keys) {
        if (MeansOtherThere(running.name, sent.bytes)) continue;
        const std::vector<Key> read = curses.KeysOf(sent.bytes);
        const std::string what = "TERM=" + std::string(running.name) + ", " + sender.name + "'s " +
                                 KeyLabel(sent.key) + " " +
                                 ::testing::PrintToString(std::string(sent.bytes));
        ASSERT_EQ(read.size(), 1u) << what;
        EXPECT_TRUE(ActsAs(read[0], sent.key)) << what;
      }
    }
  }
  // PuTTY's keypad and Ctrl with an arrow under its own TERM.
  CursesOnPty putty("putty-256color");
  ASSERT_TRUE(putty.ok());
  EXPECT_EQ(putty.KeysOf("\x1bOR\x1bOS\x1bOQ\x1bOl"),
            (std::vector<Key>{Key::Char(U'*'), Key::Char(U'-'), Key::Char(U'/'), Key::Char(U'+')}));
  EXPECT_EQ(putty.KeysOf("\x1b[D\x1b[C\x1bOD\x1b\x1b[D"),
            (std::vector<Key>{CtrlN(KeyName::Left), CtrlN(KeyName::Right), N(KeyName::Left),
                              Key::Named(KeyName::Left, true, true)}));
}

// Alt where Meta sets the eighth bit (xterm's default) in a locale of one
// byte per character: 0xE8 is Alt-H. Bytes that come with others are text:
// a UTF-8 character typed there, a Latin-1 name typed ahead (a byte the
// locale has a character for, ISO-8859-1's è, is text: the pty cases).
TEST(KeyReaderTerminals, EightBitMetaIsAltWhereTheLocaleHasNoCharacterForIt) {
  testing_support::ScopedCtype c("C");
  ASSERT_TRUE(c.ok());
  for (const char* term : {"xterm-256color", "rxvt-unicode-256color", "linux"}) {
    CursesOnPty curses(term);
    ASSERT_TRUE(curses.ok()) << term;
    // Each key comes in a write of its own.
    const std::pair<std::string_view, Key> meta[] = {{"\xe8", Key::Char(U'h', true)},
                                                     {"\xb1", Key::Char(U'1', true)},
                                                     {"\xa0", Key::Char(U' ', true)},
                                                     {"\xe3", Key::Char(U'c', true)}};
    for (const auto& [byte, key] : meta) {
      EXPECT_EQ(curses.KeysOf(byte), std::vector<Key>{key}) << term << ": " << KeyLabel(key);
    }
    for (const std::string_view text : {"\xc3\xa9", "x\xe9", "\xe2\x82\xac"}) {
      const std::vector<Key> typed = curses.KeysOf(text);
      std::string bytes;
      for (const Key& key : typed) {
        EXPECT_FALSE(key.alt) << term << ": " << KeyLabel(key);
        bytes += TypedText(key.ch);
      }
      EXPECT_EQ(bytes, text) << term;
    }
  }
}

// What a person pressed, as xdotool names it in the recordings, for the keys
// the table binds (Shift alone is not kept, Ctrl alone falls back to the
// key); keys absent here do nothing in the dialog and are not checked.
const std::map<std::string, Key>& PressedKeys() {
  static const std::map<std::string, Key> keys = {
      {"Home", N(KeyName::Home)},
      {"End", N(KeyName::End)},
      {"Up", N(KeyName::Up)},
      {"Down", N(KeyName::Down)},
      {"Left", N(KeyName::Left)},
      {"Right", N(KeyName::Right)},
      {"Prior", N(KeyName::PageUp)},
      {"Next", N(KeyName::PageDown)},
      {"Delete", N(KeyName::Delete)},
      {"F1", N(KeyName::F1)},
      {"F3", N(KeyName::F3)},
      {"F4", N(KeyName::F4)},
      {"F5", N(KeyName::F5)},
      {"F7", N(KeyName::F7)},
      {"Tab", N(KeyName::Tab)},
      {"shift+Tab", N(KeyName::BackTab)},
      {"Return", N(KeyName::Enter)},
      {"KP_Enter", N(KeyName::Enter)},
      {"BackSpace", N(KeyName::Backspace)},
      {"ctrl+h", Key::Char(0x08)},
      {"Escape", N(KeyName::Escape)},
      {"alt+h", Key::Char(U'h', true)},
      {"alt+l", Key::Char(U'l', true)},
      {"alt+1", Key::Char(U'1', true)},
      {"alt+4", Key::Char(U'4', true)},
      {"alt+space", Key::Char(U' ', true)},
      {"ctrl+Left", CtrlN(KeyName::Left)},
      {"ctrl+Right", CtrlN(KeyName::Right)},
      {"ctrl+Home", CtrlN(KeyName::Home)},
      {"ctrl+End", CtrlN(KeyName::End)},
      {"ctrl+Up", CtrlN(KeyName::Up)},
      {"ctrl+F5", CtrlN(KeyName::F5)},
      {"shift+Home", N(KeyName::Home)},
      {"shift+End", N(KeyName::End)},
      {"shift+Left", N(KeyName::Left)},
      {"shift+Delete", N(KeyName::Delete)},
      {"alt+Up", AltN(KeyName::Up)},
      {"alt+Down", AltN(KeyName::Down)},
      {"alt+Left", AltN(KeyName::Left)},
      {"alt+Right", AltN(KeyName::Right)},
      {"KP_Home", N(KeyName::Home)},
      {"KP_End", N(KeyName::End)},
      {"KP_Up", N(KeyName::Up)},
  };
  return keys;
}

struct Recorded {
  std::string terminal, mode, key, bytes;
};

std::vector<Recorded> Recordings() {
  std::ifstream file(FILEDLG_SOURCE_DIR "/src/terminal_dialog/real_terminal_keys.txt");
  std::vector<Recorded> recorded;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Recorded one;
    fields >> one.terminal >> one.mode >> one.key;
    for (std::string hex; fields >> hex;) {
      one.bytes += static_cast<char>(std::stoi(hex, nullptr, 16));
    }
    recorded.push_back(one);
  }
  return recorded;
}

TEST(KeyReaderTerminals, KeysAsRealTerminalsSentThemActAsPressed) {
  const std::vector<Recorded> recorded = Recordings();
  ASSERT_GT(recorded.size(), 300u) << "real_terminal_keys.txt";
  int checked = 0;
  for (const char* locale : {"C.UTF-8", "C"}) {
    testing_support::ScopedCtype ctype(locale);
    ASSERT_TRUE(ctype.ok()) << locale;
    for (const Terminal& running : Terminals()) {
      CursesOnPty curses(running.name);
      ASSERT_TRUE(curses.ok()) << running.name;
      for (const Recorded& one : recorded) {
        // Each recording in the locale it was made in.
        if ((one.mode == "c-locale") != (std::string_view(locale) == "C")) continue;
        const auto pressed = PressedKeys().find(one.key);
        if (pressed == PressedKeys().end() || one.bytes.empty()) continue;
        // xterm's own default in a UTF-8 locale, Alt-H as the letter è: the
        // dialog asks xterm for an ESC before the key instead, as recorded
        // in the mode alt-escape.
        if (one.terminal == "xterm" && one.key.starts_with("alt+") && one.bytes[0] != '\x1b' &&
            one.mode != "c-locale") {
          continue;
        }
        if (MeansOtherThere(running.name, one.bytes)) continue;
        // PuTTY's Ctrl with an arrow only sends the arrow of the other cursor
        // mode: where TERM does not say PuTTY, it is the arrow.
        Key expected = pressed->second;
        if (one.terminal == "pterm" && (one.key == "ctrl+Left" || one.key == "ctrl+Right")) {
          expected.ctrl = false;
        }
        const std::vector<Key> read = curses.KeysOf(one.bytes);
        const std::string what = "TERM=" + std::string(running.name) + ", " + one.terminal + " (" +
                                 one.mode + ")'s " + one.key + " " +
                                 ::testing::PrintToString(one.bytes);
        ASSERT_EQ(read.size(), 1u) << what;
        EXPECT_TRUE(ActsAs(read[0], expected)) << what;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 2000);
}

// Sequences of keys not bound, answers and strings from the terminal, cut
// short or never ended: read whole and dropped, the keys beside them kept.
TEST(KeyReaderTerminals, UnknownSequencesAreDroppedWhole) {
  const std::string_view dropped[] = {
      "\x1b[99;99~",                     // made up
      "\x1b[2~",                         // Insert
      "\x1b[24~",                        // F12
      "\x1b[1;5Q",                       // Ctrl-F2
      "\x1b[[B",                         // the console's F2
      "\x1b[E",                          // the keypad's 5
      "\x1b[?64;1;22c",                  // an answer to what the terminal is
      "\x1b[12;40R",                     // the cursor's place
      "\x1b[<0;300;5M",                  // a click, the mouse not asked for
      "\x1b]11;rgb:1a1a/1a1a/1a1a\x07",  // OSC, ended by BEL
      "\x1b]0;title\x1b\\",              // OSC, ended by ST
      "\x1bP1$r0m\x1b\\",                // DCS
      "\x1b[1 q",                        // an intermediate byte
  };
  for (const char* term : {"xterm-256color", "linux", "rxvt-unicode-256color"}) {
    CursesOnPty curses(term);
    ASSERT_TRUE(curses.ok()) << term;
    for (std::string_view sequence : dropped) {
      const std::string typed = "a" + std::string(sequence) + "b";
      EXPECT_EQ(curses.KeysOf(typed), (std::vector<Key>{Key::Char(U'a'), Key::Char(U'b')}))
          << "TERM=" << term << ": " << ::testing::PrintToString(typed);
    }
    // A lone ESC [ at the end: nothing comes of it, and what is typed next
    // is typed.
    EXPECT_EQ(curses.KeysOf("a\x1b["), std::vector<Key>{Key::Char(U'a')}) << term;
    EXPECT_EQ(curses.KeysOf("b"), std::vector<Key>{Key::Char(U'b')}) << term;
    // Cut short by the next sequence, which is read for what it is.
    EXPECT_EQ(curses.KeysOf("\x1b[1\x1b[1~"), std::vector<Key>{Key::Named(KeyName::Home)}) << term;
    EXPECT_EQ(curses.KeysOf("\x1b]0;t\x1b[4~"), std::vector<Key>{Key::Named(KeyName::End)}) << term;
  }
}

}  // namespace
}  // namespace terminal_dialog
