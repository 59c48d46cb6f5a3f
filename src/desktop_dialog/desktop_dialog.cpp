#include "desktop_dialog/desktop_dialog.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "desktop_dialog/child_report.h"
#include "desktop_dialog/gtk_chooser.h"
#include "desktop_dialog/gtk_library.h"
#include "file_dialog/rules/name_resolution.h"
#include "file_dialog/rules/start_place.h"
#include "platform/current_directory.h"

namespace desktop_dialog {
namespace {

// A display whose server accepts the connection and never answers holds GTK's
// start for ever, and a compositor may stop answering before the window
// shows. A cold start on a loaded machine shows it well under a second; a
// few seconds more is still a wait a person sits through before the
// terminal dialog comes instead.
constexpr std::chrono::seconds kShownDeadline{5};

bool Readable(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  closedir(dir);
  return true;
}

// WINDOWID as terminals set it: the X window's number in decimal.
unsigned long OwnerWindow() {
  const char* text = std::getenv("WINDOWID");
  if (text == nullptr) return 0;
  unsigned long id = 0;
  const char* end = text + std::strlen(text);
  auto [stop, error] = std::from_chars(text, end, id);
  return error == std::errc() && stop == end ? id : 0;
}

ChooserSetup SetupFor(const file_dialog::FileDialogRequest& request) {
  file_dialog::StartPlace place =
      file_dialog::FindStartPlace(request.initial_name, request.start_folder,
                                  file_dialog::WithSlash(platform::CurrentDirectory()));
  ChooserSetup setup{"/", place.name, OwnerWindow()};
  for (const std::string& folder : place.folders) {
    if (Readable(folder)) {
      setup.start_folder = file_dialog::WithSlash(folder);
      break;
    }
  }
  return setup;
}

void Send(int fd, ReportKind kind, std::string_view text = {}) {
  const std::string bytes = EncodeReport(kind, text);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(1);  // nobody is listening any more
    done += static_cast<std::size_t>(n);
  }
}

// The displays set, in the order GTK tries them (Wayland first): all of
// them, or the first alone, the one a GTK that hangs waits on.
std::string DisplayShown(bool all = false) {
  std::string shown;
  for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0' || (!all && !shown.empty())) continue;
    shown += (shown.empty() ? "" : ", ") + std::string(name) + "=" + value;
  }
  return shown.empty() ? "no display" : shown;
}

// GTK's warnings, and dconf's without a session bus, are no part of the
// program's output.
void Silence() {
  int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) _exit(1);
  for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
  close(null);
}

[[noreturn]] void RunChild(int fd, const file_dialog::FileDialogRequest& request, pid_t parent) {
  // A program that ends takes its dialog with it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);
  Silence();
  ChooserSetup setup = SetupFor(request);
  auto loaded = LoadGtkLibrary();
  if (auto* error = std::get_if<std::string>(&loaded)) {
    Send(fd, ReportKind::Unavailable, *error);
    _exit(0);
  }
  const GtkLibrary& gtk = std::get<GtkLibrary>(loaded);
  if (!gtk.gtk_init_check(nullptr, nullptr)) {
    Send(fd, ReportKind::Unavailable, "GTK cannot open the display (" + DisplayShown(true) + ")");
    _exit(0);
  }
  Send(fd, ReportKind::Started);
  const ChooserEvents events{
      [fd] { Send(fd, ReportKind::Shown); },
      [fd](std::size_t index) { Send(fd, ReportKind::Type, std::to_string(index)); }};
  std::optional<std::string> chosen = RunGtkChooser(gtk, request, setup, events);
  if (chosen) {
    Send(fd, ReportKind::Chosen, *chosen);
  } else {
    Send(fd, ReportKind::Cancelled);
  }
  // Whatever GTK keeps running ends here, without the program's exit handlers.
  _exit(0);
}

std::string HowItEnded(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    const char* name = strsignal(signal);
    return "was killed by signal " + std::to_string(signal) +
           (name != nullptr ? std::string(" (") + name + ")" : std::string());
  }
  return "ended";
}

// Whether fd has something to read (or has hung up) before the deadline.
bool ReadableBefore(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd watched{fd, POLLIN, 0};
    const int ready = poll(&watched, 1, static_cast<int>(std::max<long long>(0, left.count())));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;  // the read that follows says what is wrong
  }
}

std::string StallMessage(bool started) {
  return std::string(started ? "its window had not shown" : "GTK had not started") + " after " +
         std::to_string(kShownDeadline.count()) + " s (" + DisplayShown() + " does not answer)";
}

// What the child has said so far.
struct Heard {
  bool started = false;
  bool answered = false;
  bool settled = false;  // shown, or gone without a window: the person takes their time
};

void Take(const Report& report, Heard& heard, DesktopOutcome& outcome) {
  switch (report.kind) {
    case ReportKind::Started:
      heard.started = true;
      outcome.kind = DesktopOutcome::Kind::Finished;
      break;
    case ReportKind::Shown:
      heard.settled = true;
      break;
    case ReportKind::Unavailable:
      heard.settled = true;
      outcome.message = report.text;
      break;
    case ReportKind::Type:
      if (auto index = ParseTypeIndex(report.text)) outcome.result.filter_index = *index;
      break;
    case ReportKind::Chosen:
      outcome.result.path = report.text;
      heard.answered = heard.settled = true;
      break;
    case ReportKind::Cancelled:
      heard.answered = heard.settled = true;
      break;
  }
}

// The child's reports until its end; fills outcome.
void Listen(int fd, pid_t child, DesktopOutcome& outcome) {
  ReportReader reader;
  Heard heard;
  const auto deadline = std::chrono::steady_clock::now() + kShownDeadline;
  char buffer[4096];
  for (;;) {
    if (!heard.settled && !ReadableBefore(fd, deadline)) {
      kill(child, SIGKILL);
      outcome.kind = DesktopOutcome::Kind::Stalled;
      outcome.message = StallMessage(heard.started);
      break;
    }
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reader.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    while (std::optional<Report> report = reader.Next()) Take(*report, heard, outcome);
    if (reader.broken()) {
      kill(child, SIGKILL);
      break;
    }
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (outcome.kind == DesktopOutcome::Kind::Stalled) {
    outcome.result.path.reset();
  } else if (!heard.answered && heard.started) {
    outcome.result.path.reset();
    outcome.message = "the desktop dialog's process " + HowItEnded(status) + " without an answer";
  } else if (!heard.started && outcome.message.empty()) {
    outcome.kind = DesktopOutcome::Kind::Failed;
    outcome.message = "the desktop dialog's process " + HowItEnded(status) + " before GTK started";
  }
}

}  // namespace

DesktopOutcome RunDesktopDialog(const file_dialog::FileDialogRequest& request) {
  DesktopOutcome outcome;
  outcome.result.filter_index = request.filter_index;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    outcome.kind = DesktopOutcome::Kind::Failed;
    outcome.message = std::string("cannot make a pipe for its process: ") + std::strerror(errno);
    return outcome;
  }
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    outcome.kind = DesktopOutcome::Kind::Failed;
    outcome.message = std::string("cannot fork its process: ") + std::strerror(errno);
    close(ends[0]);
    close(ends[1]);
    return outcome;
  }
  if (child == 0) {
    close(ends[0]);
    RunChild(ends[1], request, parent);
  }
  close(ends[1]);
  Listen(ends[0], child, outcome);
  close(ends[0]);
  return outcome;
}

}  // namespace desktop_dialog
