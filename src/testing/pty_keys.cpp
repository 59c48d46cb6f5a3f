#include "testing/pty_keys.h"

#include <vterm.h>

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
  }
  return VTERM_KEY_NONE;
}

}  // namespace

void PressKey(TerminalEmulator& terminal, PtyKey key) {
  const VTermModifier mod = key == PtyKey::BackTab ? VTERM_MOD_SHIFT : VTERM_MOD_NONE;
  vterm_keyboard_key(terminal.vterm(), ToVTerm(key), mod);
}

void PressAlt(TerminalEmulator& terminal, char letter) {
  vterm_keyboard_unichar(terminal.vterm(), static_cast<unsigned char>(letter), VTERM_MOD_ALT);
}

void ClickAt(TerminalEmulator& terminal, int row, int col, bool twice) {
  vterm_mouse_move(terminal.vterm(), row, col, VTERM_MOD_NONE);
  for (int i = 0; i < (twice ? 2 : 1); ++i) {
    vterm_mouse_button(terminal.vterm(), 1, true, VTERM_MOD_NONE);
    vterm_mouse_button(terminal.vterm(), 1, false, VTERM_MOD_NONE);
  }
}

void WheelAt(TerminalEmulator& terminal, int row, int col, bool down) {
  vterm_mouse_move(terminal.vterm(), row, col, VTERM_MOD_NONE);
  vterm_mouse_button(terminal.vterm(), down ? 5 : 4, true, VTERM_MOD_NONE);
}

}  // namespace testing_support
