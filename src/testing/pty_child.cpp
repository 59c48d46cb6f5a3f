#include "testing/pty_child.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/test_locales.h"

namespace testing_support {
namespace {

int OpenStreamFile(const std::string& path, bool output) {
  return output ? open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                : open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

// What the forked child needs, all made before fork: after it only
// async-signal-safe calls are made.
struct ChildPlan {
  int slave = -1;
  int in = -1, out = -1, err = -1;
  char** argv = nullptr;
  char** envp = nullptr;
  const char* directory = nullptr;
  int user = -1;
  const int* ignored = nullptr;
  std::size_t ignored_count = 0;
  int pid_pipe = -1;                  // job control: where the program's pid goes
  rlim_t open_files = RLIM_INFINITY;  // infinity: the limit stays as it is
  rlim_t data_bytes = RLIM_INFINITY;
  const ResourceLimit* limits = nullptr;
  std::size_t limit_count = 0;
  bool pinned = false;  // to the one processor in cpus
  cpu_set_t cpus{};
};

bool Limit(int resource, rlim_t value) {
  if (value == RLIM_INFINITY) return true;
  rlimit limit{};
  getrlimit(resource, &limit);
  limit.rlim_cur = value;
  return setrlimit(resource, &limit) == 0;
}

[[noreturn]] void ExecProgram(const ChildPlan& plan) {
  dup2(plan.in, 0);
  dup2(plan.out, 1);
  dup2(plan.err, 2);
  // The slave stays open beside the streams, at a known place, and nothing
  // else of ours: the program starts with the same descriptors every time.
  if (plan.slave != 3) dup2(plan.slave, 3);
  close_range(4, ~0U, 0);
  if (!Limit(RLIMIT_NOFILE, plan.open_files) || !Limit(RLIMIT_DATA, plan.data_bytes)) _exit(125);
  if (plan.pinned && sched_setaffinity(0, sizeof plan.cpus, &plan.cpus) != 0) _exit(125);
  for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
  for (std::size_t i = 0; i < plan.ignored_count; ++i) std::signal(plan.ignored[i], SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (plan.user >= 0 && getuid() != static_cast<uid_t>(plan.user)) {
    const auto id = static_cast<uid_t>(plan.user);
    if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) _exit(125);
  }
  for (std::size_t i = 0; i < plan.limit_count; ++i) {
    const ResourceLimit& wanted = plan.limits[i];
    rlimit limit{};
    getrlimit(wanted.resource, &limit);
    limit.rlim_cur = wanted.soft;
    if (wanted.hard) limit.rlim_max = *wanted.hard;
    if (setrlimit(wanted.resource, &limit) != 0) _exit(125);
  }
  if (plan.directory != nullptr && chdir(plan.directory) != 0) _exit(126);
  execve(plan.argv[0], plan.argv, plan.envp);
  _exit(127);
}

// The job's parent: what a shell does for a foreground job, no more. It
// never touches the terminal's settings, so what the program leaves there
// is what the test sees. SIGUSR1 asks for "fg", which is done once the stop
// has been seen, so that the terminal is never taken back after it.
[[noreturn]] void EndAsProgramDid(int status) {
  if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
  const int signal = WTERMSIG(status);
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  kill(getpid(), signal);
  _exit(128 + signal);
}

[[noreturn]] void RunJobParent(const ChildPlan& plan) {
  // Taking the terminal back from the background must not stop us.
  std::signal(SIGTTOU, SIG_IGN);
  sigset_t asks;
  sigemptyset(&asks);
  sigaddset(&asks, SIGUSR1);
  sigaddset(&asks, SIGCHLD);
  sigprocmask(SIG_BLOCK, &asks, nullptr);
  const pid_t program = fork();
  if (program == 0) {
    setpgid(0, 0);
    tcsetpgrp(plan.slave, getpid());
    ExecProgram(plan);
  }
  if (program < 0) _exit(124);
  setpgid(program, program);
  tcsetpgrp(plan.slave, program);
  ssize_t ignored = write(plan.pid_pipe, &program, sizeof program);
  (void)ignored;
  close(plan.pid_pipe);
  bool stopped = false, fg_asked = false;
  for (;;) {
    int status = 0;
    if (waitpid(program, &status, WUNTRACED | WNOHANG) == program) {
      if (!WIFSTOPPED(status)) EndAsProgramDid(status);
      tcsetpgrp(plan.slave, getpgrp());
      stopped = true;
    }
    if (stopped && fg_asked) {
      tcsetpgrp(plan.slave, program);
      kill(-program, SIGCONT);
      stopped = fg_asked = false;
    }
    const timespec tick{0, 50 * 1000 * 1000};
    if (sigtimedwait(&asks, nullptr, &tick) == SIGUSR1) fg_asked = true;
  }
}

std::optional<pid_t> ReadProgramPid(int from) {
  pollfd entry{from, POLLIN, 0};
  if (poll(&entry, 1, static_cast<int>(kPtyDeadline.count())) <= 0) return std::nullopt;
  pid_t child = -1;
  if (read(from, &child, sizeof child) != sizeof child || child <= 0) return std::nullopt;
  return child;
}

bool Names(const std::string& entry, std::string_view name) {
  return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
         entry[name.size()] == '=';
}

std::vector<std::string> ChildEnvironment(const PtyOptions& options) {
  std::vector<std::string> environment;
  for (const std::string& entry : options.environment) {
    if (!Names(entry, "TERM") && !Names(entry, "LANG") && !Names(entry, "LC_ALL")) {
      environment.push_back(entry);
    }
  }
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    const char* value = getenv(name);
    const bool given = std::any_of(environment.begin(), environment.end(),
                                   [name](const std::string& entry) { return Names(entry, name); });
    if (value != nullptr && !given) environment.push_back(std::string(name) + "=" + value);
  }
  if (options.term) environment.push_back("TERM=" + *options.term);
  std::optional<std::string> locale_folder;
  const std::pair<const char*, const std::optional<std::string>*> locales[] = {
      {"LANG", &options.lang}, {"LC_ALL", &options.lc_all}};
  for (const auto& [name, setting] : locales) {
    const std::optional<std::string>& value = *setting;
    if (!value) continue;
    environment.push_back(std::string(name) + "=" + *value);
    if (const std::optional<std::string> folder = LocaleFolderFor(*value)) locale_folder = folder;
  }
  if (locale_folder) environment.push_back("LOCPATH=" + *locale_folder);
  return environment;
}

// The child's standard streams: the slave, or a pipe or file as asked.
struct Streams {
  int in, out, err;
};

std::optional<Streams> OpenStreams(const PtyOptions& options, int slave, PtyChild& child) {
  Streams streams{slave, slave, slave};
  int in_pipe[2] = {-1, -1}, out_pipe[2] = {-1, -1};
  if (options.input == StreamKind::Pipe && pipe2(in_pipe, O_CLOEXEC) == 0) {
    streams.in = in_pipe[0];
    child.input_pipe = in_pipe[1];
  } else if (options.input == StreamKind::File) {
    streams.in = OpenStreamFile(options.input_file, false);
  }
  if (options.output == StreamKind::Pipe && pipe2(out_pipe, O_CLOEXEC) == 0) {
    streams.out = out_pipe[1];
    child.output_pipe = out_pipe[0];
    fcntl(child.output_pipe, F_SETFL, fcntl(child.output_pipe, F_GETFL) | O_NONBLOCK);
  } else if (options.output == StreamKind::File) {
    streams.out = OpenStreamFile(options.output_file, true);
  }
  if (options.errors == StreamKind::File) streams.err = OpenStreamFile(options.errors_file, true);
  if (streams.in < 0 || streams.out < 0 || streams.err < 0) return std::nullopt;
  return streams;
}

void CloseChildEnds(const Streams& streams, int slave) {
  if (streams.in != slave) close(streams.in);
  if (streams.out != slave) close(streams.out);
  if (streams.err != slave) close(streams.err);
}

void CloseOurs(const PtyChild& child) {
  if (child.input_pipe >= 0) close(child.input_pipe);
  if (child.output_pipe >= 0) close(child.output_pipe);
}

}  // namespace

std::optional<PtyChild> StartOnPty(const PtyOptions& options, int slave) {
  PtyChild child;
  const std::optional<Streams> streams = OpenStreams(options, slave, child);
  if (!streams) {
    CloseOurs(child);
    return std::nullopt;
  }

  // Everything the child needs, made before fork.
  std::string program = options.program.empty() ? FILEDLG_EXE : options.program;
  std::vector<std::string> args{program};
  args.insert(args.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> environment = ChildEnvironment(options);
  std::vector<char*> argv, envp;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  ChildPlan plan{slave,
                 streams->in,
                 streams->out,
                 streams->err,
                 argv.data(),
                 envp.data(),
                 nullptr,
                 options.user,
                 options.ignored_signals.data(),
                 options.ignored_signals.size(),
                 -1};
  if (!options.directory.empty()) plan.directory = options.directory.c_str();
  if (options.open_files) plan.open_files = static_cast<rlim_t>(*options.open_files);
  plan.limits = options.limits.data();
  plan.limit_count = options.limits.size();
  if (options.data_bytes) plan.data_bytes = static_cast<rlim_t>(*options.data_bytes);
  if (options.one_cpu) {
    cpu_set_t ours;
    CPU_ZERO(&ours);
    if (sched_getaffinity(0, sizeof ours, &ours) != 0) {
      CloseChildEnds(*streams, slave);
      CloseOurs(child);
      return std::nullopt;
    }
    int first = 0;
    while (first < CPU_SETSIZE - 1 && !CPU_ISSET(first, &ours)) ++first;
    CPU_ZERO(&plan.cpus);
    CPU_SET(first, &plan.cpus);
    plan.pinned = true;
  }
  int pid_pipe[2] = {-1, -1};
  if (options.job_control && pipe2(pid_pipe, O_CLOEXEC) != 0) {
    CloseChildEnds(*streams, slave);
    CloseOurs(child);
    return std::nullopt;
  }
  plan.pid_pipe = pid_pipe[1];

  child.pid = fork();
  if (child.pid == 0) {
    // The pty becomes the controlling terminal whatever the standard streams are.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    if (options.job_control) RunJobParent(plan);
    ExecProgram(plan);
  }
  CloseChildEnds(*streams, slave);
  child.program_pid = child.pid;
  if (options.job_control) {
    close(pid_pipe[1]);
    const std::optional<pid_t> program_pid =
        child.pid > 0 ? ReadProgramPid(pid_pipe[0]) : std::nullopt;
    close(pid_pipe[0]);
    if (program_pid) child.program_pid = *program_pid;
    if (!program_pid && child.pid > 0) EndChild(child, false);
    if (!program_pid) return std::nullopt;
  }
  if (child.pid <= 0) {
    CloseOurs(child);
    return std::nullopt;
  }
  return child;
}

std::optional<ExitStatus> ReapIfEnded(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, WNOHANG, &usage) != pid) return std::nullopt;
  ExitStatus ended;
  ended.cpu = std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  ended.exited = WIFEXITED(status);
  ended.code = ended.exited ? WEXITSTATUS(status) : -1;
  ended.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return ended;
}

void EndChild(const PtyChild& child, bool ended) {
  if (child.pid > 0 && !ended) {
    if (child.program_pid > 0 && child.program_pid != child.pid) kill(child.program_pid, SIGKILL);
    kill(child.pid, SIGKILL);
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  CloseOurs(child);
}

}  // namespace testing_support
