// The signals that matter while a dialog owns the terminal. The handlers of
// ordinary signals only note them, and they are blocked except while the
// dialog waits for input, so a note is taken at once and never in the middle
// of drawing. A crash signal puts the terminal back with async-signal-safe
// calls, on a stack of its own, and then takes its usual course.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace terminal_dialog {

// tty_fd and saved are what a crash handler uses to give the terminal back;
// the sequence that it also writes comes later (SetCrashRestoreSequence).
void InstallDialogSignals(int tty_fd, const termios& saved);
// What a crash handler writes to give the terminal back, once it is known.
void SetCrashRestoreSequence(std::string_view restore_sequence);
// Puts the previous handlers, signal mask and signal stack back.
void RestoreDialogSignals();

// The signal mask to wait with: the noted signals open, as they were before
// the dialog.
const sigset_t& WaitingSignalMask();

struct NotedSignals {
  bool resize = false;
  bool continued = false;
  int stop = 0;       // SIGTSTP, SIGTTIN or SIGTTOU, or 0
  int terminate = 0;  // the first terminating signal, or 0
};
// What has arrived since the last call; the terminating signal stays noted.
NotedSignals TakeNotedSignals();

// Stops the process group as the stop signal would, with its default action
// in force meanwhile, and returns once continued. Does nothing where that
// signal was ignored when the dialog opened.
void StopAsIfSignalled(int stop_signal);

// A terminating signal that arrived while the dialog was up, now given its
// usual effect (the previous handlers must be back in place).
void RaiseNotedTermination();

}  // namespace terminal_dialog
