// Signals at unplanned moments while the dialog is up: the terminal comes
// back as it was every time, and a suspended and continued dialog still works.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/dialog_waits.h"
#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/temp_folder.h"
#include "testing/terminal_check.h"

namespace {

using testing_support::ExitStatus;
using testing_support::ExpectTerminalRestored;
using testing_support::PtyKey;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::ReadWholeFile;
using testing_support::StreamKind;
using testing_support::TempFolder;
using testing_support::TerminalModes;

using testing_support::kBanner;

class DialogFaults : public ::testing::Test {
 protected:
  void Start(PtyOptions options = {}) {
    folder.File("prog.bas");
    folder.File("other.bas");
    options.directory = folder.path();
    options.arguments = {folder.path() + "/prog.bas"};
    options.errors = StreamKind::File;  // a sanitizer report must not scroll the screen
    options.errors_file = logs.path() + "/stderr";
    const std::string output_file = options.output_file;
    pty = std::make_unique<PtySession>(options);
    if (output_file.empty()) {
      ASSERT_TRUE(pty->WaitForText(kBanner));
    } else {
      ASSERT_TRUE(pty->WaitUntil(
          [&] { return ReadWholeFile(output_file).find(kBanner) != std::string::npos; },
          "the banner in the output file"));
    }
    before = pty->Modes();
  }

  // The dialog still works after what the test did to it: it confirms a
  // typed name, gives the terminal back and the run ends normally.
  void ConfirmOtherAndQuit() {
    pty->Ctrl('u');
    pty->Type("other.bas\r");
    ASSERT_TRUE(pty->WaitForText("FN = " + folder.path() + "/other.bas"));
    ExpectTerminalRestored(*pty, before);
    pty->Type("quit\r");
    ExitStatus status;
    ASSERT_TRUE(pty->WaitForExit(status));
    EXPECT_TRUE(status.exited && status.code == 0) << ReadWholeFile(logs.path() + "/stderr");
  }

  TempFolder folder, logs;
  std::unique_ptr<PtySession> pty;
  TerminalModes before;
};

// The driver's child leads its own session, so no shell can take it back and
// the kernel does not stop it: SIGTSTP has the dialog leave the screen and
// return at once.
TEST_F(DialogFaults, SuspendAndContinueSignalsLeaveTheDialogWorking) {
  Start();
  pty->Type("load\r");
  ASSERT_TRUE(testing_support::WaitForDialogRead(*pty));
  pty->Ctrl('u');
  std::string typed;
  for (char letter = 'a'; letter < 'k'; ++letter) {
    SCOPED_TRACE(std::string("before ") + letter);
    pty->Signal(SIGTSTP);
    pty->Signal(SIGCONT);
    pty->Type(std::string(1, letter));
    typed += letter;
    // The letter may be read before the signals are seen, so the dialog
    // may leave and come back after showing it: wait for both at once.
    ASSERT_TRUE(pty->WaitUntil(
        [&] {
          return pty->Modes().alternate_screen &&
                 pty->Screen().find("[" + typed) != std::string::npos;
        },
        "the dialog back on the alternate screen with [" + typed));
  }
  ConfirmOtherAndQuit();
}

// The ways to stop a job at a shell: the program runs as one, so the stop
// is real. While stopped the terminal is as it was before the dialog; "fg"
// brings the dialog back, and it still works.
TEST_F(DialogFaults, StopsGiveTheTerminalBackAndFgRedraws) {
  // On the Linux console the dialog shares the screen and has no alternate one.
  for (const char* term : {"xterm-256color", "linux"}) {
    SCOPED_TRACE(term);
    const bool alternate_screen = std::string(term) != "linux";
    PtyOptions options;
    options.job_control = true;
    options.term = term;
    // No mouse server here: libgpm, which curses tries on the console, keeps
    // a few bytes each time it finds none, and the run must end clean.
    options.environment.push_back("NCURSES_GPM_TERMS=");
    Start(options);
    pty->Type("load\r");
    ASSERT_TRUE(testing_support::WaitForDialogRead(*pty));
    // The field has the focus, so the cursor shows in it (drawn, where the
    // dialog shares the screen and the terminal's cursor waits hidden at its
    // first cell); the mouse is on.
    auto dialog_modes = [&] {
      const TerminalModes now = pty->Modes();
      return now.alternate_screen == alternate_screen && now.cursor_visible == alternate_screen &&
             now.mouse != 0;
    };
    ASSERT_TRUE(pty->WaitUntil(dialog_modes, "the dialog's modes"));
    struct Stop {
      const char* name;
      int signal;  // 0: Ctrl-Z typed
    };
    constexpr Stop kStops[] = {
        {"Ctrl-Z", 0},        {"SIGTSTP", SIGTSTP}, {"SIGTTIN", SIGTTIN},
        {"SIGTTOU", SIGTTOU}, {"Ctrl-Z again", 0},
    };
    for (const Stop& stop : kStops) {
      SCOPED_TRACE(stop.name);
      if (stop.signal == 0) {
        pty->Ctrl('z');
      } else {
        pty->Signal(stop.signal);
      }
      ASSERT_TRUE(pty->WaitUntil([&] { return pty->ProcessState() == 'T'; }, "the stop"));
      ExpectTerminalRestored(*pty, before);
      EXPECT_TRUE(pty->WaitForNoText("File name:"));
      pty->Foreground();
      ASSERT_TRUE(testing_support::WaitForDialogRead(*pty));
      EXPECT_TRUE(pty->WaitUntil(dialog_modes, "the dialog's modes again"));
      EXPECT_NE(pty->ProcessState(), 'T');
    }
    ConfirmOtherAndQuit();
    pty.reset();
  }
}

// Each run: the dialog up, a few keys, then a signal whose default action
// ends the program. It ends by that signal, with the terminal as it was.
TEST_F(DialogFaults, EndingSignalsAfterRandomKeysLeaveTheTerminalAsItWas) {
  struct Ending {
    int signal;
    bool sanitizers_report;  // under the sanitizers their handler may end it instead
  };
  const Ending endings[] = {
      {SIGTERM, false}, {SIGINT, false},    {SIGHUP, false},   {SIGQUIT, false},
      {SIGUSR1, false}, {SIGUSR2, false},   {SIGALRM, false},  {SIGVTALRM, false},
      {SIGPROF, false}, {SIGXCPU, false},   {SIGXFSZ, false},  {SIGPOLL, false},
      {SIGPWR, false},  {SIGSTKFLT, false}, {SIGRTMIN, false}, {SIGRTMAX, false},
      {SIGSYS, false},  {SIGTRAP, false},   {SIGABRT, true},   {SIGSEGV, true},
      {SIGBUS, true},   {SIGFPE, true},     {SIGILL, true},
  };
  std::mt19937 random(20240601);
  int run = 0;
  for (const Ending& ending : endings) {
    ++run;
    SCOPED_TRACE("run " + std::to_string(run) + ", signal " + std::to_string(ending.signal) + " (" +
                 strsignal(ending.signal) + ")");
    Start();
    pty->Type(run % 2 ? "save\r" : "load\r");
    ASSERT_TRUE(testing_support::WaitForDialogRead(*pty));
    for (int keys = std::uniform_int_distribution<int>(0, 6)(random); keys > 0; --keys) {
      pty->Press(keys % 3 ? PtyKey::Down : PtyKey::Tab);
    }
    pty->Signal(ending.signal);
    ExitStatus status;
    ASSERT_TRUE(pty->WaitForExit(status));
    if (ending.sanitizers_report && status.exited) {
      EXPECT_NE(status.code, 0);
    } else {
      EXPECT_EQ(status.signal, ending.signal);
    }
    ExpectTerminalRestored(*pty, before);
    pty.reset();
  }
}

// The terminal goes away with the dialog up. The program must end, and must
// not spin meanwhile: a hung-up terminal reads as the end of the input and
// refuses writes.
enum class Ending {
  HangupOrReport,  // the kernel's SIGHUP, or a failed write if that came first
  Report,          // exit 1 and the failure report
  EndOfInput,      // stdout still works: the dialog is cancelled, then exit 0
  Hangup,
};

struct TerminalGone {
  const char* name;
  bool close_terminal;
  bool send_hangup;
  bool hangup_ignored;  // as under nohup
  bool output_to_file;
  Ending ending;
};

constexpr TerminalGone kTerminalGone[] = {
    {"pty closed", true, false, false, false, Ending::HangupOrReport},
    {"pty closed, SIGHUP ignored", true, false, true, false, Ending::Report},
    {"pty closed, SIGHUP ignored, stdout a file", true, false, true, true, Ending::EndOfInput},
    {"SIGHUP then pty closed", true, true, false, false, Ending::Hangup},
    {"SIGHUP alone", false, true, false, false, Ending::Hangup},
};

// Far above what ending takes, far below a second of spinning.
constexpr std::chrono::microseconds kCpuAfterHangup{500000};

void ExpectEnding(Ending ending, const ExitStatus& status, const std::string& errors,
                  const std::string& output) {
  const bool report =
      status.exited && status.code == 1 && errors.find("filedlg: console ") != std::string::npos;
  switch (ending) {
    case Ending::HangupOrReport:
      EXPECT_TRUE(status.signal == SIGHUP || report) << errors;
      break;
    case Ending::Report:
      EXPECT_TRUE(report) << errors;
      break;
    case Ending::EndOfInput:
      EXPECT_TRUE(status.exited && status.code == 0) << errors;
      EXPECT_NE(output.find("> cancel pressed\r\n"), std::string::npos) << output;
      break;
    case Ending::Hangup:
      EXPECT_EQ(status.signal, SIGHUP) << errors;
      break;
  }
}

TEST_F(DialogFaults, TheTerminalGoingAwayEndsTheProgramWithoutSpinning) {
  for (const TerminalGone& run : kTerminalGone) {
    for (const char* command : {"load", "save"}) {
      SCOPED_TRACE(std::string(run.name) + ", " + command);
      PtyOptions options;
      if (run.hangup_ignored) options.ignored_signals = {SIGHUP};
      if (run.output_to_file) {
        options.output = StreamKind::File;
        options.output_file = logs.path() + "/stdout";
      }
      Start(options);
      pty->Type(std::string(command) + "\r");
      ASSERT_TRUE(testing_support::WaitForDialogRead(*pty));
      pty->Press(PtyKey::Down);
      const std::chrono::microseconds cpu_before = pty->CpuTime();
      if (run.send_hangup) pty->Signal(SIGHUP);
      if (run.close_terminal) pty->CloseTerminal();
      ExitStatus status;
      const bool ended = pty->WaitForExit(status, std::chrono::seconds(20));
      // Taken whether or not it ended, so that a spin shows as such.
      const auto spent = pty->CpuTime() - cpu_before;
      std::printf("%-42s %s: CPU after the hangup %lld us, %s %d\n", run.name, command,
                  static_cast<long long>(spent.count()), status.exited ? "exit" : "signal",
                  status.exited ? status.code : status.signal);
      EXPECT_LT(spent, kCpuAfterHangup);
      ASSERT_TRUE(ended) << "the program did not end";
      ExpectEnding(run.ending, status, ReadWholeFile(logs.path() + "/stderr"),
                   run.output_to_file ? ReadWholeFile(options.output_file) : "");
      pty.reset();
    }
  }
}

}  // namespace
