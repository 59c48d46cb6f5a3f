// The signals that matter while a dialog owns the terminal. The handlers of
// ordinary signals only note them; a crash signal puts the terminal back
// with async-signal-safe calls and then takes its usual course.
#pragma once

#include <termios.h>

#include <string_view>

namespace terminal_dialog {

// tty_fd, saved and restore_sequence are what a crash handler uses to give
// the terminal back; the sequence is copied.
void InstallDialogSignals(int tty_fd, const termios& saved, std::string_view restore_sequence);
// What a crash handler writes to give the terminal back, once it is known.
void SetCrashRestoreSequence(std::string_view restore_sequence);
// Puts the previous handlers back.
void RestoreDialogSignals();

struct NotedSignals {
  bool resize = false;
  bool suspend = false;
  bool continued = false;
  int terminate = 0;  // the first terminating signal, or 0
};
// What has arrived since the last call; the terminating signal stays noted.
NotedSignals TakeNotedSignals();

// Stops the process group as SIGTSTP would, with the default action in
// force meanwhile, and returns once continued.
void StopAsIfSuspended();

// A terminating signal that arrived while the dialog was up, now given its
// usual effect (the previous handlers must be back in place).
void RaiseNotedTermination();

}  // namespace terminal_dialog
