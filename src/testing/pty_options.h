// What a program driven in a pseudo-terminal starts with, and how it ended.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "testing/terminal_type.h"

namespace testing_support {

// Where one of the child's standard streams goes.
enum class StreamKind {
  Terminal,  // the pseudo-terminal itself
  Pipe,      // a pipe to or from the test (WriteInput, Output)
  File,      // the named file (input read from it, output truncated into it)
};

// A limit the program starts under, as prlimit sets it.
struct ResourceLimit {
  int resource = RLIMIT_STACK;
  rlim_t soft = RLIM_INFINITY;
  std::optional<rlim_t> hard;  // nothing: the hard limit stays as it is
};

struct PtyOptions {
  std::string program;  // empty: the program under test (FILEDLG_EXE)
  std::vector<std::string> arguments;
  std::string directory;  // the child's working directory; empty: the test's
  int rows = 24;
  int cols = 80;
  // The child's TERM, LANG and LC_ALL; nothing leaves one unset. A locale
  // the system lacks is made from the system's sources into a folder of the
  // build's own, which the child is given as LOCPATH.
  std::optional<std::string> term = "xterm-256color";
  std::optional<std::string> lang = "C.UTF-8";
  std::optional<std::string> lc_all;
  // What the emulator plays; nothing: what term names.
  std::optional<TerminalType> terminal;
  // Whether the emulator reads UTF-8 or is an 8-bit terminal (ISO-8859-1,
  // with C1 controls); nothing: 8-bit only when the child's locale names
  // another character set than UTF-8 (LANG=C stays UTF-8, as on most
  // terminals a person sets it on).
  std::optional<bool> utf8;
  // The rest of the child's environment; TERM, LANG and LC_ALL here are
  // replaced by the fields above. The sanitizers' settings of the test run
  // (ASAN_OPTIONS, LSAN_OPTIONS, UBSAN_OPTIONS) are added unless given here.
  std::vector<std::string> environment{"PATH=/usr/bin:/bin"};
  StreamKind input = StreamKind::Terminal;
  StreamKind output = StreamKind::Terminal;
  StreamKind errors = StreamKind::Terminal;  // Terminal or File only
  std::string input_file;
  std::string output_file;
  std::string errors_file;
  // Run the program as a shell runs a job: under a small parent that leads
  // the session, in a process group of its own in the foreground. The group
  // is then not orphaned, so a stop signal really stops it; Foreground()
  // plays the shell's "fg".
  bool job_control = false;
  // Start the program as this user and group (from root); -1 keeps ours.
  int user = -1;
  // Signals the program starts with ignored, as under nohup.
  std::vector<int> ignored_signals;
  // The program's limit on open descriptors, as "ulimit -n" sets it. It
  // starts with four: its standard streams and the terminal's slave side.
  std::optional<int> open_files;
  // The program's limit on its data (heap and other private writable
  // memory), as "ulimit -d" sets it.
  std::optional<std::size_t> data_bytes;
  // Further limits, set once the program runs as user: RLIMIT_NPROC then
  // counts that user's processes.
  std::vector<ResourceLimit> limits;
  // Run the program on one processor alone, the first of the test's: work
  // it spreads over threads then takes as long as on the smallest machine.
  bool one_cpu = false;
  // Whether the terminal answers where its cursor is.
  bool answers_cursor = true;
};

struct ExitStatus {
  bool exited = false;  // normal exit with code
  int code = -1;
  int signal = 0;                    // the signal that ended it, when not exited
  std::chrono::microseconds cpu{0};  // user and system time it used in all
};

inline constexpr std::chrono::milliseconds kPtyDeadline{30000};

}  // namespace testing_support
