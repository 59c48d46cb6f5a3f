// Every key the table binds, typed as each common terminal sends it, read
// under each terminal's TERM. The sequences are those of `infocmp -1 -x`
// for the terminal's entry (ncurses 6.4), and for what terminfo does not
// list, the forms the terminals are documented to send (xterm's cursor keys
// outside application mode, Alt as an ESC before the key).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "terminal_dialog/key_bindings.h"
#include "terminal_dialog/terminal/key_reader.h"
#include "terminal_dialog/terminal/named_keys.h"
#include "testing/curses_on_pty.h"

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
        {"\x1bOP", N(KeyName::F1)},
        {"\x1b[1;3A", AltN(KeyName::Up)},
        {"\x1b[1;5D", CtrlN(KeyName::Left)}}},
      {"screen",
       {{"\x1b[1~", N(KeyName::Home)},
        {"\x1b[4~", N(KeyName::End)},
        {"\x1bOA", N(KeyName::Up)},
        {"\x1bOD", N(KeyName::Left)},
        {"\x1b[5~", N(KeyName::PageUp)},
        {"\x1bOP", N(KeyName::F1)},
        {"\x1bOR", N(KeyName::F3)},
        {"\x1b[15~", N(KeyName::F5)}}},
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
        {"\x1b\x1bOA", AltN(KeyName::Up)}}},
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
        const std::vector<Key> read = curses.KeysOf(sent.bytes);
        const std::string what = "TERM=" + std::string(running.name) + ", " + sender.name + "'s " +
                                 KeyLabel(sent.key) + " " +
                                 ::testing::PrintToString(std::string(sent.bytes));
        ASSERT_EQ(read.size(), 1u) << what;
        for (const Place place : kPlaces) {
          EXPECT_EQ(ActionFor(read[0], place).handler(), ActionFor(sent.key, place).handler())
              << what << " read as " << KeyLabel(read[0]) << " in place "
              << static_cast<int>(place);
        }
      }
    }
  }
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
