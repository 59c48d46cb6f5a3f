// The built program as a whole process, with its standard streams pointed at
// pipes, files and worse.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/program_banner.h"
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
  for (const char* script : {"scripts/run.sh", "scripts/deps.sh"}) {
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

}  // namespace
