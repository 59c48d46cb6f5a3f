#include "terminal_dialog/terminal/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace terminal_dialog {
namespace {

constexpr std::array kNotedSignals{SIGWINCH, SIGTSTP, SIGCONT, SIGINT, SIGTERM, SIGHUP};
constexpr std::array kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

volatile sig_atomic_t resize_noted = 0;
volatile sig_atomic_t suspend_noted = 0;
volatile sig_atomic_t continue_noted = 0;
volatile sig_atomic_t terminate_noted = 0;

// What the crash handler needs, set up before any handler is installed.
int crash_fd = -1;
termios crash_termios;
char crash_sequence[512];
std::size_t crash_sequence_length = 0;

struct Saved {
  int signal;
  struct sigaction action;
  bool installed;
};
std::array<Saved, kNotedSignals.size() + kCrashSignals.size()> saved_actions;

void NoteSignal(int signal) {
  switch (signal) {
    case SIGWINCH:
      resize_noted = 1;
      break;
    case SIGTSTP:
      suspend_noted = 1;
      break;
    case SIGCONT:
      continue_noted = 1;
      break;
    default:
      if (terminate_noted == 0) terminate_noted = signal;
  }
}

const struct sigaction* PreviousAction(int signal) {
  for (const Saved& saved : saved_actions) {
    if (saved.installed && saved.signal == signal) return &saved.action;
  }
  return nullptr;
}

void OnCrash(int signal, siginfo_t* info, void*) {
  if (crash_fd >= 0) {
    ssize_t ignored = write(crash_fd, crash_sequence, crash_sequence_length);
    (void)ignored;
    tcsetattr(crash_fd, TCSANOW, &crash_termios);
  }
  const struct sigaction* previous = PreviousAction(signal);
  if (previous != nullptr) {
    sigaction(signal, previous, nullptr);
  } else {
    ::signal(signal, SIG_DFL);
  }
  // A fault repeats when the handler returns; a sent signal must be sent again.
  if (info == nullptr || info->si_code <= 0) raise(signal);
}

void Install(Saved& slot, int signal, const struct sigaction& action) {
  slot.signal = signal;
  slot.installed = false;
  if (sigaction(signal, nullptr, &slot.action) != 0) return;
  // An ignored SIGHUP or SIGINT (nohup, a background job) stays ignored.
  if (slot.action.sa_handler == SIG_IGN && signal != SIGWINCH && signal != SIGCONT) return;
  slot.installed = sigaction(signal, &action, nullptr) == 0;
}

}  // namespace

void InstallDialogSignals(int tty_fd, const termios& saved, std::string_view restore_sequence) {
  crash_fd = tty_fd;
  crash_termios = saved;
  SetCrashRestoreSequence(restore_sequence);
  resize_noted = 0;
  suspend_noted = 0;
  continue_noted = 0;
  terminate_noted = 0;

  struct sigaction noted {};
  noted.sa_handler = NoteSignal;
  sigemptyset(&noted.sa_mask);
  // No SA_RESTART: a signal must wake the read that waits for a key.
  noted.sa_flags = 0;
  struct sigaction crash {};
  crash.sa_sigaction = OnCrash;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_SIGINFO;

  std::size_t slot = 0;
  for (int signal : kNotedSignals) Install(saved_actions[slot++], signal, noted);
  for (int signal : kCrashSignals) Install(saved_actions[slot++], signal, crash);
}

void SetCrashRestoreSequence(std::string_view restore_sequence) {
  // Shortened first, so a crash meanwhile never writes a half-copied sequence.
  crash_sequence_length = 0;
  const std::size_t length = std::min(restore_sequence.size(), sizeof crash_sequence);
  std::memcpy(crash_sequence, restore_sequence.data(), length);
  crash_sequence_length = length;
}

void RestoreDialogSignals() {
  for (Saved& saved : saved_actions) {
    if (saved.installed) sigaction(saved.signal, &saved.action, nullptr);
    saved.installed = false;
  }
  crash_fd = -1;
}

namespace {
// Cleared before the caller acts on it, so a signal landing meanwhile is
// either this one or noted again, never lost.
bool Take(volatile sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}
}  // namespace

NotedSignals TakeNotedSignals() {
  NotedSignals noted;
  noted.resize = Take(resize_noted);
  noted.suspend = Take(suspend_noted);
  noted.continued = Take(continue_noted);
  noted.terminate = terminate_noted;
  return noted;
}

void StopAsIfSuspended() {
  suspend_noted = 0;
  // Where stopping is switched off (SIGTSTP ignored), Ctrl-Z does nothing.
  if (PreviousAction(SIGTSTP) == nullptr) return;
  struct sigaction stop {};
  struct sigaction mine {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &mine);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  kill(0, SIGTSTP);
  // Here once continued.
  sigaction(SIGTSTP, &mine, nullptr);
}

void RaiseNotedTermination() {
  const int signal = terminate_noted;
  terminate_noted = 0;
  if (signal != 0) raise(signal);
}

}  // namespace terminal_dialog
