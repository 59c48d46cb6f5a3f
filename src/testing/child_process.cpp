#include "testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& added) {
  std::map<std::string, std::string> merged;
  auto put = [&merged](const std::string& entry) {
    merged[entry.substr(0, entry.find('='))] = entry;
  };
  for (char** e = environ; *e != nullptr; ++e) put(*e);
  for (const std::string& entry : added) put(entry);
  std::vector<std::string> result;
  for (auto& [name, entry] : merged) result.push_back(entry);
  return result;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

constexpr int kWrite = O_WRONLY | O_CREAT | O_TRUNC;

// -1 for a stream that stays closed, -2 when the file cannot be opened.
int OpenStream(const char* path, int flags) {
  if (*path == '\0') return -1;
  int fd = open(path, flags, 0644);
  return fd < 0 ? -2 : fd;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void BecomeChild(const ChildSpec& spec, int output_fd, char** argv, char** envp) {
  if (spec.new_session) setsid();
  if (spec.ends_with_caller) prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (!spec.directory.empty() && chdir(spec.directory.c_str()) != 0) _exit(126);
  int in = OpenStream(spec.input.c_str(), O_RDONLY);
  int out = output_fd >= 0 ? output_fd : OpenStream(spec.output.c_str(), kWrite);
  int err = OpenStream(spec.errors.c_str(), kWrite);
  if (in == -2 || out == -2 || err == -2) _exit(126);
  int streams[] = {in, out, err};
  for (int fd = 0; fd < 3; ++fd) streams[fd] < 0 ? close(fd) : dup2(streams[fd], fd);
  for (int fd = 3; fd < 1024; ++fd) close(fd);
  execvpe(argv[0], argv, envp);
  _exit(127);
}

pid_t Spawn(const ChildSpec& spec, int output_fd) {
  if (spec.argv.empty()) throw std::runtime_error("no program to start");
  std::vector<std::string> args = spec.argv;
  std::vector<std::string> env = MergedEnvironment(spec.environment);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start " + spec.argv[0] + ": " + strerror(errno));
  if (pid == 0) BecomeChild(spec, output_fd, argv.data(), envp.data());
  return pid;
}

int StatusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

}  // namespace

pid_t StartChild(const ChildSpec& spec) { return Spawn(spec, -1); }

std::optional<int> WaitChild(pid_t pid, std::chrono::milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  for (;;) {
    int raw = 0;
    pid_t got = waitpid(pid, &raw, WNOHANG);
    if (got == pid) return StatusOf(raw);
    if (got < 0) return -1;
    if (Clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void KillChild(pid_t pid) {
  if (kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
}

RunResult RunHelper(std::vector<std::string> argv, const std::vector<std::string>& environment,
                    std::chrono::milliseconds deadline) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(strerror(errno)));
  ChildSpec spec{std::move(argv), environment};
  pid_t pid = Spawn(spec, fds[1]);
  close(fds[1]);
  RunResult result;
  const auto end = Clock::now() + deadline;
  char buffer[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
  std::optional<int> status = WaitChild(pid, std::max(left, std::chrono::milliseconds(0)));
  if (!status) KillChild(pid);
  result.status = status.value_or(-1);
  return result;
}

bool ProgramOnPath(const std::string& name) {
  const char* path = getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace testing_support
