// Keys and mouse events as the terminal sends them in its current modes:
// xterm's from libvterm, and the Linux console's and the VT100's where they
// differ. A key that the terminal does not have fails the test.
#pragma once

#include "testing/terminal_emulator.h"

namespace testing_support {

enum class PtyKey {
  Enter,
  Tab,
  BackTab,
  Backspace,
  Escape,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Delete,
  F1,
  F3,
  F4,
  F7,
  F5,
};

void PressKey(TerminalEmulator& terminal, PtyKey key);
void PressAlt(TerminalEmulator& terminal, char letter);
// A key with Alt held, as xterm sends it (ESC [ 1 ; 3 A for Alt-Up).
void PressAltKey(TerminalEmulator& terminal, PtyKey key);
// A left-button click (press and release) at a 0-based cell; twice makes it
// a double click.
void ClickAt(TerminalEmulator& terminal, int row, int col, bool twice);
void WheelAt(TerminalEmulator& terminal, int row, int col, bool down);
// The left button pressed at one cell, or released at one: a drag between
// them when they differ.
void MouseButtonAt(TerminalEmulator& terminal, int row, int col, bool down);

}  // namespace testing_support
