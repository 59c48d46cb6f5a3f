// The keys known by name, each once: what a person calls it, what curses
// returns for it, and the bytes that stand for it when read alone. The key
// reader makes keys from this list and the help texts name them from it, so
// the two cannot drift apart.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "terminal_dialog/terminal/key.h"

namespace terminal_dialog {

struct NamedKey {
  KeyName name;
  std::string_view label;  // empty for the events that are no keys
  int curses_code;         // what curses' keypad handling returns; 0: none
  std::string_view bytes;  // each of these, read on its own, is this key
};

std::span<const NamedKey> NamedKeys();

// The entry for name; null for Char and None.
const NamedKey* FindNamedKey(KeyName name);

// The name a person knows a key by: "Ctrl-W", "Alt-H", "PgDn", "Space";
// "letters" for any printable character.
std::string KeyLabel(const Key& key);

}  // namespace terminal_dialog
