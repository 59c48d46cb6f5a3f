// The built program as a whole process, with its standard streams pointed at
// pipes, files and worse.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/dialog_waits.h"
#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/sanitizers.h"
#include "testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;

enum class Input { Pipe, Closed, Folder };
enum class Output { Pipe, Closed, DevFull, ReaderGone };

struct ProcessRun {
  int exit_status = -1;
  int signal = 0;
  std::string out;
  std::string err;
};

std::string ReadAllFrom(int fd) {
  std::string text;
  char buffer[65536];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// Runs the program in a new session, so it never has a controlling terminal.
ProcessRun RunProgram(const std::string& input, std::vector<std::string> args = {},
                      Input in = Input::Pipe, Output out = Output::Pipe) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) return {};
  if (out == Output::ReaderGone) close(out_pipe[0]);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    if (in == Input::Pipe) dup2(in_pipe[0], 0);
    if (in == Input::Folder) dup2(open("/", O_RDONLY | O_DIRECTORY), 0);
    if (in == Input::Closed) close(0);
    if (out == Output::Pipe || out == Output::ReaderGone) dup2(out_pipe[1], 1);
    if (out == Output::DevFull) dup2(open("/dev/full", O_WRONLY), 1);
    if (out == Output::Closed) close(1);
    dup2(err_pipe[1], 2);
    for (int fd = 3; fd < 64; ++fd) close(fd);
    std::vector<char*> argv{const_cast<char*>(FILEDLG_EXE)};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(FILEDLG_EXE, argv.data());
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // Small inputs fit the pipe, so writing first cannot deadlock. A child that
  // has already ended may leave no reader: that is its business, not ours.
  signal(SIGPIPE, SIG_IGN);
  if (write(in_pipe[1], input.data(), input.size()) < 0 && errno != EPIPE) {
    ADD_FAILURE() << "write to child: " << std::strerror(errno);
  }
  close(in_pipe[1]);
  ProcessRun run;
  if (out != Output::ReaderGone) run.out = ReadAllFrom(out_pipe[0]);
  run.err = ReadAllFrom(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

std::string Startup(const std::string& cwd) {
  fs::path exe = fs::canonical(FILEDLG_EXE);
  return "CD = " + cwd + "\r\nP0 = " + exe.parent_path().string() + "/\r\n\r\n" +
         testing_support::kBanner + "\r\n";
}

TEST(ProgramProcessTest, QuitFirstPrintsStartupBannerAndPromptOnly) {
  ProcessRun run = RunProgram("quit\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, Startup(fs::current_path().string()) + "> ");
  EXPECT_EQ(run.err, "");
}

TEST(ProgramProcessTest, ArgumentSeedsTheStartAndDialogsWithoutTerminalCancel) {
  std::string cwd = fs::current_path().string();
  ProcessRun run = RunProgram("LOAD\r\nsave\r\n", {"sub dir/prog.bas", "ignored"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "CD = " + cwd + "\r\nP1 = " + cwd + "/sub dir/\r\nFN = prog.bas\r\n\r\n" +
                         testing_support::kBanner + "\r\n> cancel pressed\r\n>\r\n" +
                         "> cancel pressed\r\n>\r\n> \r\n");
}

TEST(ProgramProcessTest, ConsoleFailuresEndWithStatusOneAndTheReport) {
  const struct {
    const char* what;
    Input in;
    Output out;
    std::string report;
    bool on_stdout;
  } cases[] = {
      {"output full", Input::Pipe, Output::DevFull, "console write failed: Disk full.", false},
      {"output closed", Input::Pipe, Output::Closed, "console write failed: I/O error 6.", false},
      {"reader gone", Input::Pipe, Output::ReaderGone, "console write failed: I/O error 232.",
       false},
      {"input closed", Input::Closed, Output::Pipe, "console read failed: I/O error 6.", true},
      {"input a folder", Input::Folder, Output::Pipe, "console read failed: File access denied.",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProcessRun run = RunProgram("load\r\nquit\r\n", {}, c.in, c.out);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 1);
    const std::string line = "filedlg: " + c.report + "\r\n";
    if (c.on_stdout) {
      EXPECT_EQ(run.out, Startup(fs::current_path().string()) + "> " + line);
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.err, line);
    }
  }
}

// The start script, copied into a tree of its own with the program already
// built there and cmake stubbed out, so the test neither builds nor touches
// the tree it runs from.
TEST(ProgramProcessTest, RunScriptStartsTheProgramInTheCallersFolder) {
  testing_support::TempFolder root;
  root.Folder("repo/scripts");
  for (const char* script : {"scripts/run.sh", "scripts/deps.sh", "scripts/build_folder.sh"}) {
    fs::copy_file(std::string(FILEDLG_SOURCE_DIR) + "/" + script,
                  root / (std::string("repo/") + script), fs::copy_options::none);
  }
  root.Folder("repo/build/native");
  fs::create_symlink(fs::canonical(FILEDLG_EXE), root / "repo/build/native/filedlg");
  const std::string stub = root.File("bin/cmake", "#!/bin/sh\nexit 0\n");
  fs::permissions(stub, fs::perms::owner_all);
  const std::string caller = fs::canonical(root.Folder("caller/deeper")).string();
  testing_support::WriteWholeFile(root / "input", "quit\n");

  testing_support::ChildSpec spec;
  spec.argv = {"bash", "../../repo/scripts/run.sh", "sub/prog.bas"};
  spec.environment = {"PATH=" + (root / "bin") + ":/usr/bin:/bin"};
  spec.directory = caller;
  spec.input = root / "input";
  spec.output = root / "output";
  spec.new_session = true;
  pid_t pid = testing_support::StartChild(spec);
  std::optional<int> status = testing_support::WaitChild(pid, std::chrono::seconds(60));
  if (!status) testing_support::KillChild(pid);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(testing_support::ReadWholeFile(root / "output"),
            "CD = " + caller + "\r\nP1 = " + caller + "/sub/\r\nFN = prog.bas\r\n\r\n" +
                testing_support::kBanner + "\r\n> ");
}

using testing_support::kAddressSanitizer;

struct PipedProgram {
  pid_t pid = -1;
  int input = -1;
  int output = -1;
};

// The program with its standard streams on pipes and, when not 0, its address
// space limited to that many bytes.
PipedProgram StartPiped(rlim_t address_space) {
  int in_pipe[2], out_pipe[2];
  if (pipe(in_pipe) || pipe(out_pipe)) return {};
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    if (address_space != 0) {
      rlimit limit{address_space, address_space};
      setrlimit(RLIMIT_AS, &limit);
    }
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    for (int fd = 3; fd < 64; ++fd) close(fd);
    execl(FILEDLG_EXE, FILEDLG_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  return {pid, in_pipe[1], out_pipe[0]};
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Reads from fd until text has come or the deadline passed.
bool ReadUntil(int fd, std::string& got, std::string_view text, std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (got.find(text) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

// The most memory the process has held since it started the program, in kB.
long PeakResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// A line of half a gigabyte in a process allowed a quarter: the line is read
// and dropped as no command, and the commands after it still work. (Under
// AddressSanitizer, which needs a vast address space, only the peak is held.)
TEST(ProgramProcessTest, AHugeLineCostsBoundedMemoryAndIsNoCommand) {
  signal(SIGPIPE, SIG_IGN);
  PipedProgram program = StartPiped(kAddressSanitizer ? 0 : 256u << 20);
  ASSERT_GT(program.pid, 0);
  std::string out;
  ASSERT_TRUE(ReadUntil(program.output, out, "> ", std::chrono::seconds(60))) << out;

  const std::string chunk(1 << 20, 'L');
  bool written = WriteAll(program.input, "load");
  for (int i = 0; written && i < 512; ++i) written = WriteAll(program.input, chunk);
  written = written && WriteAll(program.input, "\nload\n");
  EXPECT_TRUE(written) << "the program stopped reading: " << out;
  EXPECT_TRUE(
      ReadUntil(program.output, out, "> > cancel pressed\r\n>\r\n> ", std::chrono::seconds(240)))
      << out;
  const long peak = PeakResidentKilobytes(program.pid);
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, 64 * 1024) << "kB at the most";

  EXPECT_TRUE(WriteAll(program.input, "quit\n"));
  close(program.input);
  int status = 0;
  waitpid(program.pid, &status, 0);
  close(program.output);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// At a terminal, Ctrl-D after some text hands that text over; a second one
// ends the input. The line is then run and the program ends without waiting
// for a third.
TEST(ProgramProcessTest, EndOfInputAfterTextAtATerminalRunsTheLineAndEnds) {
  using testing_support::PtySession;
  for (const bool dialog : {false, true}) {
    SCOPED_TRACE(dialog ? "load" : "lo");
    PtySession pty(testing_support::PtyOptions{});
    ASSERT_TRUE(pty.WaitForText("QUIT...\n>"));
    pty.Type(dialog ? "load" : "lo");
    pty.Ctrl('d');
    pty.Ctrl('d');
    if (dialog) {
      ASSERT_TRUE(testing_support::WaitForDialogRead(pty));
      pty.Press(testing_support::PtyKey::Escape);
      ASSERT_TRUE(pty.WaitForText("cancel pressed"));
    }
    testing_support::ExitStatus status;
    ASSERT_TRUE(pty.WaitForExit(status));
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
  }
}

// A name that holds a terminal's controls: C1 ones as UTF-8 for a UTF-8
// terminal, raw for an 8-bit one, and a bidi override. On the terminal they
// show as "?" and the title stays unset; a pipe gets the bytes as they are.
TEST(ProgramProcessTest, PrintedPathsSendNoControlToTheTerminal) {
  const std::string osc_utf8 =
      "\xc2\x9d"
      "2;owned\xc2\x9c";
  const std::string osc_8bit =
      "\x9d"
      "2;owned\x9c";
  const std::string override_ = "\xe2\x80\xae";
  const struct {
    const char* what;
    std::string lang;
    std::string argument;
    testing_support::StreamKind output;
    std::string folder_shown, name_shown;  // after the current folder, and the name
  } cases[] = {
      {"UTF-8 terminal", "C.UTF-8",
       "d\xc2\x9b"
       "2J/x" +
           osc_utf8 + override_ + ".bas",
       testing_support::StreamKind::Terminal, "/d?2J/", "x?2;owned??.bas"},
      {"8-bit terminal", "en_US.ISO-8859-1",
       "d\x9b"
       "2J/x" +
           osc_8bit + ".bas",
       testing_support::StreamKind::Terminal, "/d?2J/", "x?2;owned?.bas"},
      {"pipe", "C.UTF-8",
       "d\xc2\x9b"
       "2J/x" +
           osc_utf8 + override_ + ".bas",
       testing_support::StreamKind::Pipe,
       "/d\xc2\x9b"
       "2J/",
       "x" + osc_utf8 + override_ + ".bas"},
  };
  const std::string cwd = fs::current_path().string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::PtyOptions options;
    options.lang = c.lang;
    options.arguments = {c.argument};
    options.output = c.output;
    testing_support::PtySession pty(options);
    pty.Type("quit\r");
    testing_support::ExitStatus status;
    ASSERT_TRUE(pty.WaitForExit(status));
    const std::string p1 = "P1 = " + cwd + c.folder_shown;
    const std::string fn = "FN = " + c.name_shown;
    if (c.output == testing_support::StreamKind::Pipe) {
      EXPECT_NE(pty.Output().find(p1 + "\r\n" + fn + "\r\n"), std::string::npos) << pty.Output();
    } else {
      EXPECT_TRUE(pty.WaitForText(p1 + "\n" + fn + "\n"));
    }
    EXPECT_EQ(pty.title(), "");
  }
}

// Commands from a pipe are not echoed, so the dialog's report follows the
// prompts on their line, as in a file (an ignored line's prompt too); typed
// ones leave the prompt line alone.
TEST(ProgramProcessTest, TheScreenKeepsThePromptBeforeADialogsReport) {
  for (const bool piped : {true, false}) {
    SCOPED_TRACE(piped ? "piped" : "typed");
    testing_support::PtyOptions options;
    if (piped) options.input = testing_support::StreamKind::Pipe;
    testing_support::PtySession pty(options);
    ASSERT_TRUE(pty.WaitForText("QUIT...\n>"));
    if (piped) {
      pty.WriteInput("\nload\n");
    } else {
      pty.Type("load\r");
    }
    ASSERT_TRUE(testing_support::WaitForDialogRead(pty));
    pty.Press(testing_support::PtyKey::Escape);
    EXPECT_TRUE(pty.WaitForText(piped ? "QUIT...\n> > cancel pressed\n>\n>"
                                      : "QUIT...\n> load\ncancel pressed\n>\n>"));
  }
}

}  // namespace
