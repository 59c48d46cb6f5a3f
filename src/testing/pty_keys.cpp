#include "testing/pty_keys.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <optional>
#include <string_view>

namespace testing_support {
namespace {

VTermKey ToVTerm(PtyKey key) {
  switch (key) {
    case PtyKey::Enter:
      return VTERM_KEY_ENTER;
    case PtyKey::Tab:
    case PtyKey::BackTab:
      return VTERM_KEY_TAB;
    case PtyKey::Backspace:
      return VTERM_KEY_BACKSPACE;
    case PtyKey::Escape:
      return VTERM_KEY_ESCAPE;
    case PtyKey::Up:
      return VTERM_KEY_UP;
    case PtyKey::Down:
      return VTERM_KEY_DOWN;
    case PtyKey::Left:
      return VTERM_KEY_LEFT;
    case PtyKey::Right:
      return VTERM_KEY_RIGHT;
    case PtyKey::Home:
      return VTERM_KEY_HOME;
    case PtyKey::End:
      return VTERM_KEY_END;
    case PtyKey::PageUp:
      return VTERM_KEY_PAGEUP;
    case PtyKey::PageDown:
      return VTERM_KEY_PAGEDOWN;
    case PtyKey::Delete:
      return VTERM_KEY_DEL;
    case PtyKey::F1:
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION(1));
    case PtyKey::F3:
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION(3));
    case PtyKey::F4:
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION(4));
    case PtyKey::F7:
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION(7));
    case PtyKey::F5:
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION(5));
  }
  return VTERM_KEY_NONE;
}

const char* KeyName(PtyKey key) {
  static const char* const names[] = {
      "Enter", "Tab",    "BackTab",  "Backspace", "Escape", "Up", "Down", "Left", "Right", "Home",
      "End",   "PageUp", "PageDown", "Delete",    "F1",     "F3", "F4",   "F7",   "F5"};
  return names[static_cast<int>(key)];
}

// What the key sends where it differs from xterm (the Linux console's
// keymap; the VT100's keyboard); "" where the terminal has no such key.
std::optional<std::string_view> OwnSequence(TerminalType type, PtyKey key) {
  switch (type) {
    case TerminalType::Xterm:
      return std::nullopt;
    case TerminalType::LinuxConsole:
      switch (key) {
        case PtyKey::BackTab:
          return "\x1b\t";
        case PtyKey::Home:
          return "\x1b[1~";
        case PtyKey::End:
          return "\x1b[4~";
        case PtyKey::F1:
          return "\x1b[[A";
        case PtyKey::F3:
          return "\x1b[[C";
        case PtyKey::F4:
          return "\x1b[[D";
        case PtyKey::F5:
          return "\x1b[[E";
        default:
          return std::nullopt;  // arrows follow the cursor key mode as in xterm
      }
    case TerminalType::Vt100:
      switch (key) {
        case PtyKey::Backspace:
          return "\b";
        case PtyKey::BackTab:
        case PtyKey::Home:
        case PtyKey::End:
        case PtyKey::PageUp:
        case PtyKey::PageDown:
        case PtyKey::Delete:
        case PtyKey::F5:
          return "";
        default:
          return std::nullopt;  // F1 to F4 are PF1 to PF4, as xterm sends them
      }
    case TerminalType::Dumb:
      switch (key) {
        case PtyKey::Enter:
        case PtyKey::Tab:
        case PtyKey::Backspace:
        case PtyKey::Escape:
          return std::nullopt;
        default:
          return "";
      }
  }
  return std::nullopt;
}

}  // namespace

void PressKey(TerminalEmulator& terminal, PtyKey key) {
  if (const std::optional<std::string_view> own = OwnSequence(terminal.type(), key)) {
    if (own->empty()) {
      ADD_FAILURE() << TerminalTypeName(terminal.type()) << " has no " << KeyName(key) << " key";
    }
    terminal.Send(*own);
    return;
  }
  const VTermModifier mod = key == PtyKey::BackTab ? VTERM_MOD_SHIFT : VTERM_MOD_NONE;
  vterm_keyboard_key(terminal.vterm(), ToVTerm(key), mod);
}

void PressAlt(TerminalEmulator& terminal, char letter) {
  vterm_keyboard_unichar(terminal.vterm(), static_cast<unsigned char>(letter), VTERM_MOD_ALT);
}

void PressAltKey(TerminalEmulator& terminal, PtyKey key) {
  vterm_keyboard_key(terminal.vterm(), ToVTerm(key), VTERM_MOD_ALT);
}

void ClickAt(TerminalEmulator& terminal, int row, int col, bool twice) {
  vterm_mouse_move(terminal.vterm(), row, col, VTERM_MOD_NONE);
  for (int i = 0; i < (twice ? 2 : 1); ++i) {
    vterm_mouse_button(terminal.vterm(), 1, true, VTERM_MOD_NONE);
    vterm_mouse_button(terminal.vterm(), 1, false, VTERM_MOD_NONE);
  }
}

void MouseButtonAt(TerminalEmulator& terminal, int row, int col, bool down) {
  vterm_mouse_move(terminal.vterm(), row, col, VTERM_MOD_NONE);
  vterm_mouse_button(terminal.vterm(), 1, down, VTERM_MOD_NONE);
}

void WheelAt(TerminalEmulator& terminal, int row, int col, bool down) {
  vterm_mouse_move(terminal.vterm(), row, col, VTERM_MOD_NONE);
  vterm_mouse_button(terminal.vterm(), down ? 5 : 4, true, VTERM_MOD_NONE);
}

}  // namespace testing_support
