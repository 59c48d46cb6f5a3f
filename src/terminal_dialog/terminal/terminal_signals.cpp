#include "terminal_dialog/terminal/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>

namespace terminal_dialog {
namespace {

// Noted by the handler, acted on by the dialog loop. Besides a new size and
// a continue, every signal here ends or stops the program by default, and
// the terminal must be given back first.
constexpr std::array kNotedSignals{
    SIGWINCH, SIGCONT,   SIGTSTP, SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
    SIGALRM,  SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE, SIGPOLL, SIGPWR,  SIGSTKFLT,
};
// The kernel sends these to a background job that touches the terminal, as
// the call is made; blocked, they would let it through instead.
constexpr std::array kAccessSignals{SIGTTIN, SIGTTOU};
// Faults can come at any moment, so these are never blocked.
constexpr std::array kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

volatile sig_atomic_t resize_noted = 0;
volatile sig_atomic_t continue_noted = 0;
volatile sig_atomic_t stop_noted = 0;
volatile sig_atomic_t terminate_noted = 0;

// What the crash handler needs; the descriptor and settings are set before
// any handler is installed.
volatile sig_atomic_t crash_fd = -1;
termios crash_termios;
char crash_sequence[512];
std::atomic<int> crash_sequence_length{0};
static_assert(std::atomic<int>::is_always_lock_free);

struct sigaction previous_actions[NSIG];
bool installed[NSIG] = {};
sigset_t waiting_mask;
sigset_t noted_set;

// The crash handlers' own stack, so that a stack overflow still reaches them.
std::unique_ptr<char[]> crash_stack;
stack_t previous_stack;
bool own_stack_in_use = false;

void ForEachNoted(void (*each)(int)) {
  for (int signal : kNotedSignals) each(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
}

void NoteSignal(int signal) {
  switch (signal) {
    case SIGWINCH:
      resize_noted = 1;
      break;
    case SIGCONT:
      continue_noted = 1;
      break;
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
      stop_noted = signal;
      break;
    default:
      if (terminate_noted == 0) terminate_noted = signal;
  }
}

// Async-signal-safe: stops with the signal's default action and returns
// once continued, with the handler and mask as they were.
void StopWithDefaultAction(int signal, bool whole_group) {
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction mine {};
  sigaction(signal, &stop, &mine);
  sigset_t only;
  sigset_t before;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, &before);
  if (whole_group) {
    kill(0, signal);
  } else {
    raise(signal);
  }
  // Here once continued.
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(signal, &mine, nullptr);
}

// From the kernel this is a background job touching the terminal: stop as
// the default action would, and the call is made again once in the
// foreground. From anyone else it is a stop like Ctrl-Z.
void OnTerminalAccess(int signal, siginfo_t* info, void*) {
  if (info != nullptr && info->si_code == SI_KERNEL) {
    StopWithDefaultAction(signal, false);
    return;
  }
  NoteSignal(signal);
}

// A fault repeats when the handler returns; anything else must be raised.
bool RepeatsOnReturn(int signal, const siginfo_t* info) {
  const bool fault = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
  return fault && info != nullptr && info->si_code > 0;
}

void OnCrash(int signal, siginfo_t* info, void*) {
  const int fd = crash_fd;
  if (fd >= 0) {
    const int length = crash_sequence_length.load(std::memory_order_acquire);
    ssize_t ignored = write(fd, crash_sequence, static_cast<std::size_t>(length));
    (void)ignored;
    tcsetattr(fd, TCSANOW, &crash_termios);
  }
  if (installed[signal]) {
    sigaction(signal, &previous_actions[signal], nullptr);
  } else {
    ::signal(signal, SIG_DFL);
  }
  if (!RepeatsOnReturn(signal, info)) raise(signal);
}

void Install(int signal, const struct sigaction& action) {
  installed[signal] = false;
  if (sigaction(signal, nullptr, &previous_actions[signal]) != 0) return;
  // An ignored SIGHUP or SIGINT (nohup, a background job) stays ignored.
  if (previous_actions[signal].sa_handler == SIG_IGN && signal != SIGWINCH && signal != SIGCONT) {
    return;
  }
  installed[signal] = sigaction(signal, &action, nullptr) == 0;
}

void UseOwnStackUnlessOneIsSet() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
  const std::size_t size = std::max<std::size_t>(SIGSTKSZ, std::size_t{64} * 1024);
  if (crash_stack == nullptr) crash_stack = std::make_unique<char[]>(size);
  stack_t ours{};
  ours.ss_sp = crash_stack.get();
  ours.ss_size = size;
  own_stack_in_use = sigaltstack(&ours, &previous_stack) == 0;
}

}  // namespace

void InstallDialogSignals(int tty_fd, const termios& saved) {
  crash_termios = saved;
  crash_fd = tty_fd;
  SetCrashRestoreSequence("");
  resize_noted = 0;
  continue_noted = 0;
  stop_noted = 0;
  terminate_noted = 0;

  // Blocked before the handlers go in, so that none runs outside a wait.
  sigemptyset(&noted_set);
  ForEachNoted([](int signal) { sigaddset(&noted_set, signal); });
  sigprocmask(SIG_BLOCK, &noted_set, &waiting_mask);

  // No SA_RESTART: a signal must wake the wait for a key.
  ForEachNoted([](int signal) {
    struct sigaction noted {};
    noted.sa_handler = NoteSignal;
    sigemptyset(&noted.sa_mask);
    Install(signal, noted);
  });
  struct sigaction access {};
  access.sa_sigaction = OnTerminalAccess;
  sigemptyset(&access.sa_mask);
  access.sa_flags = SA_SIGINFO;
  for (int signal : kAccessSignals) Install(signal, access);

  UseOwnStackUnlessOneIsSet();
  struct sigaction crash {};
  crash.sa_sigaction = OnCrash;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (int signal : kCrashSignals) Install(signal, crash);
}

void SetCrashRestoreSequence(std::string_view restore_sequence) {
  // Shortened first, so a crash meanwhile never writes a half-copied sequence.
  crash_sequence_length.store(0, std::memory_order_release);
  const std::size_t length = std::min(restore_sequence.size(), sizeof crash_sequence);
  std::memcpy(crash_sequence, restore_sequence.data(), length);
  crash_sequence_length.store(static_cast<int>(length), std::memory_order_release);
}

void RestoreDialogSignals() {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (installed[signal]) sigaction(signal, &previous_actions[signal], nullptr);
    installed[signal] = false;
  }
  crash_fd = -1;
  // A signal that came after the last wait takes its usual effect now.
  sigprocmask(SIG_SETMASK, &waiting_mask, nullptr);
  if (own_stack_in_use) sigaltstack(&previous_stack, nullptr);
  own_stack_in_use = false;
}

const sigset_t& WaitingSignalMask() { return waiting_mask; }

namespace {
// Cleared before the caller acts on it, so a signal landing later is noted
// again, never lost.
int Take(volatile sig_atomic_t& flag) {
  const int value = flag;
  if (value != 0) flag = 0;
  return value;
}
}  // namespace

NotedSignals TakeNotedSignals() {
  // The access signals are not blocked otherwise; nothing may land between
  // a flag's read and its clearing.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  NotedSignals noted;
  noted.resize = Take(resize_noted) != 0;
  noted.continued = Take(continue_noted) != 0;
  noted.stop = Take(stop_noted);
  noted.terminate = terminate_noted;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return noted;
}

void StopAsIfSignalled(int stop_signal) {
  stop_noted = 0;
  // Where stopping was switched off (the signal ignored), nothing happens.
  if (stop_signal <= 0 || stop_signal >= NSIG || !installed[stop_signal]) return;
  StopWithDefaultAction(stop_signal, true);
}

void RaiseNotedTermination() {
  const int signal = terminate_noted;
  terminate_noted = 0;
  if (signal != 0) raise(signal);
}

}  // namespace terminal_dialog
