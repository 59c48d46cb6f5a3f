// The key table against the key reader: every key the table binds is one
// that the reader makes from what a terminal sends.
#include <curses.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// terminfo's name for the key with Ctrl: kLFT5, kRIT5.
std::string CtrlCapability(KeyName name) {
  return std::string(name == KeyName::Left ? "kLFT" : name == KeyName::Right ? "kRIT" : "k?") + "5";
}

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
  if (key.ctrl) {
    // Only the terminal's own sequence for the key with Ctrl (xterm's kLFT5);
    // the Linux console sends the plain key.
    ways.clear();
    char* sequence = tigetstr(CtrlCapability(key.name).c_str());
    if (sequence != nullptr && sequence != reinterpret_cast<char*>(-1)) ways.emplace_back(sequence);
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
        if (!binding.key.ctrl || std::string_view(term) != "linux") {
          EXPECT_FALSE(ways.empty()) << label << ": nothing a terminal sends makes it";
        }
        for (const std::string& way : ways) {
          EXPECT_EQ(curses.KeysOf(way), std::vector<Key>{expected})
              << label << " from " << Shown(way);
        }
      }
    }
  }
}

}  // namespace
}  // namespace terminal_dialog
