#include "testing/pty_session.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

VTermKey ToVTerm(PtyKey key) {
  switch (key) {
    case PtyKey::Enter:
      return VTERM_KEY_ENTER;
    case PtyKey::Tab:
    case PtyKey::BackTab:
      return VTERM_KEY_TAB;
    case PtyKey::Backspace:
      return VTERM_KEY_BACKSPACE;
    case PtyKey::Escape:
      return VTERM_KEY_ESCAPE;
    case PtyKey::Up:
      return VTERM_KEY_UP;
    case PtyKey::Down:
      return VTERM_KEY_DOWN;
    case PtyKey::Left:
      return VTERM_KEY_LEFT;
    case PtyKey::Right:
      return VTERM_KEY_RIGHT;
    case PtyKey::Home:
      return VTERM_KEY_HOME;
    case PtyKey::End:
      return VTERM_KEY_END;
    case PtyKey::PageUp:
      return VTERM_KEY_PAGEUP;
    case PtyKey::PageDown:
      return VTERM_KEY_PAGEDOWN;
    case PtyKey::Delete:
      return VTERM_KEY_DEL;
    case PtyKey::F1:
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION(1));
    case PtyKey::F3:
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION(3));
    case PtyKey::F4:
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION(4));
  }
  return VTERM_KEY_NONE;
}

std::string ReadFileBytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int OpenStreamFile(const std::string& path, bool output) {
  return output ? open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                : open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd entry{fd, POLLOUT, 0};
      poll(&entry, 1, 100);
    } else if (n < 0 && errno != EINTR) {
      return;
    }
  }
}

// libvterm 0.1.4 takes only the first mode of "ESC [ ? a ; b h", while
// ncurses switches the mouse on with one such sequence: split them into one
// sequence per mode. Returns the bytes to feed; an unfinished sequence at the
// end stays in pending.
std::string SplitPrivateModes(std::string& pending) {
  std::string out;
  std::size_t at = 0;
  while (at < pending.size()) {
    const std::size_t start = pending.find("\x1b[?", at);
    if (start == std::string::npos) {
      // Keep a lone ESC or "ESC [" at the very end: it may start a sequence.
      std::size_t keep = pending.size();
      if (pending.back() == '\x1b') keep = pending.size() - 1;
      if (pending.size() >= 2 && pending.compare(pending.size() - 2, 2, "\x1b[") == 0) {
        keep = pending.size() - 2;
      }
      out.append(pending, at, keep - at);
      at = keep;
      break;
    }
    out.append(pending, at, start - at);
    std::size_t end = start + 3;
    while (end < pending.size() &&
           (std::isdigit(static_cast<unsigned char>(pending[end])) || pending[end] == ';')) {
      ++end;
    }
    if (end == pending.size()) {
      at = start;  // unfinished: wait for the rest
      break;
    }
    const char final = pending[end];
    const std::string params = pending.substr(start + 3, end - start - 3);
    if ((final == 'h' || final == 'l') && params.find(';') != std::string::npos) {
      std::size_t from = 0;
      for (;;) {
        const std::size_t semicolon = params.find(';', from);
        out += "\x1b[?" + params.substr(from, semicolon - from) + final;
        if (semicolon == std::string::npos) break;
        from = semicolon + 1;
      }
    } else {
      out.append(pending, start, end + 1 - start);
    }
    at = end + 1;
  }
  pending.erase(0, at);
  return out;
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
  int pid_pipe = -1;  // job control: where the program's pid goes
};

[[noreturn]] void ExecProgram(const ChildPlan& plan) {
  dup2(plan.in, 0);
  dup2(plan.out, 1);
  dup2(plan.err, 2);
  for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
  for (std::size_t i = 0; i < plan.ignored_count; ++i) std::signal(plan.ignored[i], SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (plan.user >= 0 && getuid() != static_cast<uid_t>(plan.user)) {
    const auto id = static_cast<uid_t>(plan.user);
    if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) _exit(125);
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

// Fields of /proc/PID/stat after the command's closing parenthesis: 0 is
// the state, 11 and 12 the user and system clock ticks.
std::vector<std::string> ProcStatFields(pid_t pid) {
  const std::string text = ReadFileBytesOf("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = text.rfind(')');
  std::vector<std::string> fields;
  if (close == std::string::npos) return fields;
  std::istringstream rest(text.substr(close + 1));
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

}  // namespace

struct PtySession::Impl {
  PtyOptions options;
  pid_t pid = -1;          // the child we wait for
  pid_t program_pid = -1;  // the program: pid, or its job parent's child
  int master = -1;
  int input_pipe = -1;   // our end of the child's stdin pipe
  int output_pipe = -1;  // our end of the child's stdout pipe
  std::optional<ExitStatus> exit;
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  TerminalModes modes;
  std::string title;
  int bells = 0;
  std::string output;
  std::string unparsed;  // terminal output not yet fed to the emulator

  ~Impl();
  bool Start();
  bool ReadProgramPid(int from);
  void Pump(int timeout_ms);
  void ReapIfEnded();
  void FlushKeys() {}
  std::string ScreenText();
  std::string RowText(int row);
  ::testing::AssertionResult Wait(const std::function<bool()>& condition, std::string_view what,
                                  std::chrono::milliseconds deadline);

  static int OnTermProp(VTermProp prop, VTermValue* value, void* user);
  static int OnBell(void* user);
  static void OnOutput(const char* bytes, std::size_t length, void* user);
};

PtySession::Impl::~Impl() {
  if (pid > 0 && !exit) {
    if (program_pid > 0 && program_pid != pid) kill(program_pid, SIGKILL);
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (master >= 0) close(master);
  if (input_pipe >= 0) close(input_pipe);
  if (output_pipe >= 0) close(output_pipe);
  if (vt != nullptr) vterm_free(vt);
}

int PtySession::Impl::OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<Impl*>(user);
  switch (prop) {
    case VTERM_PROP_ALTSCREEN:
      self->modes.alternate_screen = value->boolean;
      break;
    case VTERM_PROP_CURSORVISIBLE:
      self->modes.cursor_visible = value->boolean;
      break;
    case VTERM_PROP_MOUSE:
      self->modes.mouse = value->number;
      break;
    case VTERM_PROP_TITLE:
    case VTERM_PROP_ICONNAME:
      if (value->string != nullptr) self->title.append(value->string);
      break;
    default:
      break;
  }
  return 1;
}

int PtySession::Impl::OnBell(void* user) {
  ++static_cast<Impl*>(user)->bells;
  return 1;
}

void PtySession::Impl::OnOutput(const char* bytes, std::size_t length, void* user) {
  // Keys, and answers to the program's queries, go to the program.
  auto* self = static_cast<Impl*>(user);
  if (self->master >= 0) WriteAll(self->master, std::string_view(bytes, length));
}

bool PtySession::Impl::Start() {
  vt = vterm_new(options.rows, options.cols);
  vterm_set_utf8(vt, 1);
  vterm_output_set_callback(vt, OnOutput, this);
  screen = vterm_obtain_screen(vt);
  static VTermScreenCallbacks callbacks{};
  callbacks.settermprop = OnTermProp;
  callbacks.bell = OnBell;
  vterm_screen_set_callbacks(screen, &callbacks, this);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return false;
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

  int child_in = slave, child_out = slave;
  int in_pipe[2] = {-1, -1}, out_pipe[2] = {-1, -1};
  if (options.input == StreamKind::Pipe && pipe2(in_pipe, O_CLOEXEC) == 0) {
    child_in = in_pipe[0];
    input_pipe = in_pipe[1];
  } else if (options.input == StreamKind::File) {
    child_in = OpenStreamFile(options.input_file, false);
  }
  if (options.output == StreamKind::Pipe && pipe2(out_pipe, O_CLOEXEC) == 0) {
    child_out = out_pipe[1];
    output_pipe = out_pipe[0];
    fcntl(output_pipe, F_SETFL, fcntl(output_pipe, F_GETFL) | O_NONBLOCK);
  } else if (options.output == StreamKind::File) {
    child_out = OpenStreamFile(options.output_file, true);
  }
  int child_err = slave;
  if (options.errors == StreamKind::File) child_err = OpenStreamFile(options.errors_file, true);
  if (child_in < 0 || child_out < 0 || child_err < 0) return false;

  // Everything the child needs, made before fork.
  std::string program = options.program.empty() ? FILEDLG_EXE : options.program;
  std::vector<std::string> args{program};
  args.insert(args.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv, envp;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (std::string& entry : options.environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  ChildPlan plan{slave,
                 child_in,
                 child_out,
                 child_err,
                 argv.data(),
                 envp.data(),
                 nullptr,
                 options.user,
                 options.ignored_signals.data(),
                 options.ignored_signals.size(),
                 -1};
  if (!options.directory.empty()) plan.directory = options.directory.c_str();
  int pid_pipe[2] = {-1, -1};
  if (options.job_control && pipe2(pid_pipe, O_CLOEXEC) != 0) return false;
  plan.pid_pipe = pid_pipe[1];

  pid = fork();
  if (pid == 0) {
    // The pty becomes the controlling terminal whatever the standard streams are.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    if (options.job_control) RunJobParent(plan);
    ExecProgram(plan);
  }
  close(slave);
  if (child_in != slave) close(child_in);
  if (child_out != slave) close(child_out);
  if (child_err != slave) close(child_err);
  program_pid = pid;
  if (options.job_control) {
    close(pid_pipe[1]);
    const bool known = pid > 0 && ReadProgramPid(pid_pipe[0]);
    close(pid_pipe[0]);
    if (!known) return false;
  }
  return pid > 0;
}

bool PtySession::Impl::ReadProgramPid(int from) {
  pollfd entry{from, POLLIN, 0};
  if (poll(&entry, 1, static_cast<int>(kPtyDeadline.count())) <= 0) return false;
  pid_t child = -1;
  if (read(from, &child, sizeof child) != sizeof child || child <= 0) return false;
  program_pid = child;
  return true;
}

void PtySession::Impl::ReapIfEnded() {
  if (pid <= 0 || exit) return;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, WNOHANG, &usage) != pid) return;
  ExitStatus ended;
  ended.cpu = std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  ended.exited = WIFEXITED(status);
  ended.code = ended.exited ? WEXITSTATUS(status) : -1;
  ended.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  exit = ended;
}

void PtySession::Impl::Pump(int timeout_ms) {
  // With the terminal gone only the stdout pipe is left to wait on.
  pollfd entries[2] = {{master, POLLIN, 0}, {output_pipe, POLLIN, 0}};
  if (master < 0) entries[0].events = 0;
  if (poll(entries, 2, timeout_ms) <= 0) return;
  char buffer[8192];
  for (; master >= 0;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    unparsed.append(buffer, static_cast<std::size_t>(n));
    const std::string bytes = SplitPrivateModes(unparsed);
    vterm_input_write(vt, bytes.data(), bytes.size());
  }
  vterm_screen_flush_damage(screen);
  if (output_pipe >= 0) {
    for (;;) {
      const ssize_t n = read(output_pipe, buffer, sizeof buffer);
      if (n <= 0) break;
      output.append(buffer, static_cast<std::size_t>(n));
    }
  }
}

std::string PtySession::Impl::RowText(int row) {
  std::string text;
  for (int col = 0; col < options.cols;) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{row, col}, &cell);
    if (cell.chars[0] == 0) {
      text += ' ';
    } else {
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
        AppendUtf8(text, cell.chars[i]);
      }
    }
    col += cell.width > 0 ? cell.width : 1;
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string PtySession::Impl::ScreenText() {
  std::string text;
  for (int row = 0; row < options.rows; ++row) {
    if (row > 0) text += '\n';
    text += RowText(row);
  }
  return text;
}

::testing::AssertionResult PtySession::Impl::Wait(const std::function<bool()>& condition,
                                                  std::string_view what,
                                                  std::chrono::milliseconds deadline) {
  const Clock::time_point end = Clock::now() + deadline;
  for (;;) {
    Pump(0);
    ReapIfEnded();
    if (condition()) return ::testing::AssertionSuccess();
    if (Clock::now() >= end) break;
    Pump(50);
  }
  std::ostringstream failure;
  failure << "waited " << deadline.count() << " ms for " << what;
  if (exit) {
    failure << "; the program had ended (" << (exit->exited ? "code " : "signal ")
            << (exit->exited ? exit->code : exit->signal) << ")";
  }
  failure << "\n--- screen ---\n" << ScreenText() << "\n--- stdout pipe ---\n" << output;
  return ::testing::AssertionFailure() << failure.str();
}

PtySession::PtySession(PtyOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  if (!impl_->Start()) ADD_FAILURE() << "could not start the program in a pty: " << strerror(errno);
}

PtySession::~PtySession() = default;

pid_t PtySession::pid() const { return impl_->program_pid; }

void PtySession::Type(std::string_view bytes) {
  if (impl_->master >= 0) WriteAll(impl_->master, bytes);
}

void PtySession::Press(PtyKey key) {
  const VTermModifier mod = key == PtyKey::BackTab ? VTERM_MOD_SHIFT : VTERM_MOD_NONE;
  vterm_keyboard_key(impl_->vt, ToVTerm(key), mod);
}

void PtySession::Alt(char letter) {
  vterm_keyboard_unichar(impl_->vt, static_cast<unsigned char>(letter), VTERM_MOD_ALT);
}

void PtySession::Ctrl(char letter) { Type(std::string(1, static_cast<char>(letter & 0x1F))); }

void PtySession::Click(int row, int col, bool twice) {
  // Pump first so the emulator knows the mouse protocol the program chose.
  impl_->Pump(0);
  vterm_mouse_move(impl_->vt, row, col, VTERM_MOD_NONE);
  for (int i = 0; i < (twice ? 2 : 1); ++i) {
    vterm_mouse_button(impl_->vt, 1, true, VTERM_MOD_NONE);
    vterm_mouse_button(impl_->vt, 1, false, VTERM_MOD_NONE);
  }
}

void PtySession::Wheel(int row, int col, bool down) {
  impl_->Pump(0);
  vterm_mouse_move(impl_->vt, row, col, VTERM_MOD_NONE);
  vterm_mouse_button(impl_->vt, down ? 5 : 4, true, VTERM_MOD_NONE);
}

void PtySession::WriteInput(std::string_view bytes) {
  if (impl_->input_pipe >= 0) WriteAll(impl_->input_pipe, bytes);
}

void PtySession::CloseInput() {
  if (impl_->input_pipe >= 0) close(impl_->input_pipe);
  impl_->input_pipe = -1;
}

std::string PtySession::Screen() {
  impl_->Pump(0);
  return impl_->ScreenText();
}

std::string PtySession::Row(int row) {
  impl_->Pump(0);
  return impl_->RowText(row);
}

std::optional<std::pair<int, int>> PtySession::Find(std::string_view text) {
  impl_->Pump(0);
  for (int row = 0; row < impl_->options.rows; ++row) {
    const std::string line = impl_->RowText(row);
    const std::size_t at = line.find(text);
    if (at == std::string::npos) continue;
    // Columns, not bytes: count the characters before the match.
    int col = 0;
    for (std::size_t i = 0; i < at; ++i) col += (line[i] & 0xC0) != 0x80;
    return std::make_pair(row, col);
  }
  return std::nullopt;
}

const std::string& PtySession::Output() {
  impl_->Pump(0);
  return impl_->output;
}

const std::string& PtySession::title() const { return impl_->title; }
int PtySession::bells() const { return impl_->bells; }

TerminalModes PtySession::Modes() {
  impl_->Pump(0);
  TerminalModes modes = impl_->modes;
  if (impl_->master >= 0) tcgetattr(impl_->master, &modes.attributes);
  return modes;
}

void PtySession::Resize(int rows, int cols) {
  impl_->options.rows = rows;
  impl_->options.cols = cols;
  vterm_set_size(impl_->vt, rows, cols);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ioctl(impl_->master, TIOCSWINSZ, &size);
}

void PtySession::Signal(int signal) {
  if (impl_->program_pid > 0 && !impl_->exit) kill(impl_->program_pid, signal);
}

void PtySession::CloseTerminal() {
  impl_->Pump(0);
  if (impl_->master >= 0) close(impl_->master);
  impl_->master = -1;
}

void PtySession::Foreground() {
  if (impl_->options.job_control && impl_->pid > 0 && !impl_->exit) kill(impl_->pid, SIGUSR1);
}

char PtySession::ProcessState() {
  impl_->ReapIfEnded();
  if (impl_->exit || impl_->program_pid <= 0) return 0;
  const std::vector<std::string> fields = ProcStatFields(impl_->program_pid);
  return fields.empty() ? 0 : fields[0][0];
}

std::chrono::microseconds PtySession::CpuTime() {
  impl_->ReapIfEnded();
  if (impl_->exit) return impl_->exit->cpu;
  const std::vector<std::string> fields = ProcStatFields(impl_->program_pid);
  if (fields.size() < 13) return std::chrono::microseconds{0};
  const long ticks = std::stol(fields[11]) + std::stol(fields[12]);
  return std::chrono::microseconds(ticks * 1000000 / sysconf(_SC_CLK_TCK));
}

::testing::AssertionResult PtySession::WaitForText(std::string_view text,
                                                   std::chrono::milliseconds deadline) {
  const std::string wanted(text);
  return impl_->Wait([&] { return impl_->ScreenText().find(wanted) != std::string::npos; },
                     "\"" + wanted + "\" on screen", deadline);
}

::testing::AssertionResult PtySession::WaitForNoText(std::string_view text,
                                                     std::chrono::milliseconds deadline) {
  const std::string wanted(text);
  return impl_->Wait([&] { return impl_->ScreenText().find(wanted) == std::string::npos; },
                     "\"" + wanted + "\" to leave the screen", deadline);
}

::testing::AssertionResult PtySession::WaitForOutput(std::string_view text,
                                                     std::chrono::milliseconds deadline) {
  const std::string wanted(text);
  return impl_->Wait([&] { return impl_->output.find(wanted) != std::string::npos; },
                     "\"" + wanted + "\" on the stdout pipe", deadline);
}

::testing::AssertionResult PtySession::WaitUntil(const std::function<bool()>& condition,
                                                 std::string_view what,
                                                 std::chrono::milliseconds deadline) {
  return impl_->Wait(condition, what, deadline);
}

::testing::AssertionResult PtySession::WaitForExit(ExitStatus& status,
                                                   std::chrono::milliseconds deadline) {
  ::testing::AssertionResult result =
      impl_->Wait([&] { return impl_->exit.has_value(); }, "the program to end", deadline);
  if (impl_->exit) status = *impl_->exit;
  return result;
}

std::string ReadFileBytes(const std::string& path) { return ReadFileBytesOf(path); }

namespace {
void ExpectSameSettings(const termios& before, const termios& after) {
  EXPECT_EQ(before.c_iflag, after.c_iflag);
  EXPECT_EQ(before.c_oflag, after.c_oflag);
  EXPECT_EQ(before.c_cflag, after.c_cflag);
  EXPECT_EQ(before.c_lflag, after.c_lflag);
  for (int i = 0; i < NCCS; ++i) EXPECT_EQ(before.c_cc[i], after.c_cc[i]) << "c_cc " << i;
}
}  // namespace

void ExpectTerminalRestored(PtySession& pty, const TerminalModes& before) {
  ASSERT_TRUE(pty.WaitUntil([&] { return !pty.Modes().alternate_screen; }, "the main screen"));
  const TerminalModes after = pty.Modes();
  EXPECT_TRUE(after.cursor_visible);
  EXPECT_EQ(after.mouse, 0);
  ExpectSameSettings(before.attributes, after.attributes);
}

}  // namespace testing_support
