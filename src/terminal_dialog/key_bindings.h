// The dialog's keys: one table of bindings, each a key, the places it works
// in, its help and the session's handler that does it. A key pressed goes
// to the place where the keys are: the focused control's own keys first,
// then, in a line typed in, the typing keys, then the dialog's as a whole
// (a box drawn over the dialog takes its own keys alone), and last, in every
// place, boxes too, the few keys that work everywhere. Both help texts,
// the key row at the bottom of the dialog and F1's list, are made from the
// table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "file_dialog/rules/file_dialog_request.h"
#include "terminal_dialog/dialog_session.h"
#include "terminal_dialog/model/dialog_model.h"
#include "terminal_dialog/terminal/key.h"
#include "terminal_dialog/terminal/named_keys.h"

namespace terminal_dialog {

// A bit per Place.
using Places = std::uint16_t;
constexpr Places PlaceBit(Place place) {
  return static_cast<Places>(1u << static_cast<int>(place));
}

// What a key does: a handler of the session, handed the character typed.
using KeyHandler = DialogSession::Step (DialogSession::*)(char32_t typed);

struct Binding {
  Key key;                // letters in small; Key::Char(kAnyPrintable) for any printable character
  Places where;           // a place's own keys, the typing keys of the lines, or the dialog's
  std::string_view help;  // what it does, for F1; empty only for events that are no keys
  std::string_view row;   // its entry in the key row, if it has one ("Bksp:up")
  bool row_says_kind = false;  // the row entry ends with "open" or "save"
  KeyHandler handler = nullptr;
  // In the dialog a key clears the message line before it acts, or when it
  // does nothing; the dialog's own deeds (and the control keys that lead to
  // one) leave it as it is.
  bool keeps_message = false;
};

std::span<const Binding> KeyBindings();

// What a key does where it is pressed: the binding that takes it (none: the
// key does nothing there), with the character typed.
struct KeyAction {
  const Binding* binding = nullptr;
  char32_t ch = 0;

  KeyHandler handler() const { return binding != nullptr ? binding->handler : nullptr; }
};

KeyAction ActionFor(const Key& key, Place place);

// The key row at the bottom of the dialog: the keys that work where the
// focus is, as many whole entries as fit in width bytes (all ASCII). With
// the list narrowed, Esc says it shows all; without scrolls (a message that
// fits), the scroll keys are left out.
std::string KeyRow(Place place, file_dialog::DialogKind kind,
                   std::size_t width = static_cast<std::size_t>(-1), bool narrowed = false,
                   bool scrolls = true);

// Every bound key, by where it works, for F1 in the dialog.
std::string AllKeysHelp();
// F1 in a box over the dialog: the keys of that box, and those of every box.
std::string BoxKeysHelp(Place place);

}  // namespace terminal_dialog
