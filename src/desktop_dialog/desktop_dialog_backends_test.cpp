// The desktop dialog on each backend GTK picks: an Xvfb alone, a headless
// weston alone, and weston with an X display beside it, as GNOME's session
// sets both. Driven through the chooser-state module's report and orders,
// which need no X, so each case sees which backend GTK ran on.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "testing/child_process.h"
#include "testing/chooser_channel.h"
#include "testing/chooser_state.h"
#include "testing/count_text.h"
#include "testing/dialog_waits.h"
#include "testing/process_stat.h"
#include "testing/pty_session.h"
#include "testing/scenario_pty_run.h"
#include "testing/temp_folder.h"
#include "testing/wayland_session.h"
#include "testing/x_session.h"

namespace testing_support {
namespace {

using namespace std::chrono_literals;

struct BackendCase {
  std::string name;
  bool wayland;         // a compositor, WAYLAND_DISPLAY set
  bool x;               // an Xvfb, DISPLAY set
  std::string display;  // the type of GTK's display there
};

void PrintTo(const BackendCase& c, std::ostream* os) { *os << c.name; }

class DesktopBackendTest : public testing::TestWithParam<BackendCase> {};

pid_t DialogProcessOf(pid_t program) {
  const std::string pid = std::to_string(program);
  std::istringstream children(ReadWholeFile("/proc/" + pid + "/task/" + pid + "/children"));
  pid_t child = -1;
  children >> child;
  return child;
}

bool Mapped(const std::string& report, const std::string& title) {
  return report.find("mapped " + title + "\n") != std::string::npos;
}

TEST_P(DesktopBackendTest, ShowsOnceWaitsQuietlyAndAnswers) {
  const BackendCase& c = GetParam();
  std::optional<WaylandSession> wayland;
  std::optional<XSession> x;
  std::vector<std::string> environment;
  if (c.wayland) {
    wayland.emplace();
    if (!wayland->installed()) GTEST_SKIP() << wayland->why_not();
    ASSERT_TRUE(wayland->usable()) << wayland->why_not();
  }
  if (c.x) {
    x.emplace();
    ASSERT_TRUE(x->usable());
    environment = x->Environment();
    if (wayland) {
      for (const std::string& entry : wayland->Display()) environment.push_back(entry);
    }
  } else {
    environment = wayland->Environment();
  }
  ChooserChannel channel;
  for (const std::string& entry : channel.Environment()) environment.push_back(entry);
  // Asked for, so that a fallback to the terminal dialog would say so.
  environment.push_back("FILEDLG_DIALOG=desktop");

  TempFolder work;
  work.File("prog.bas");
  TempFolder io;
  PtyOptions options;
  options.directory = work.path();
  options.arguments = {"./"};
  for (const std::string& entry : environment) options.environment.push_back(entry);
  options.output = StreamKind::File;
  options.output_file = io.path() + "/stdout";
  options.errors = StreamKind::File;
  options.errors_file = io.path() + "/stderr";
  PtySession pty(options);
  ConsoleLines console(pty, options.output_file);
  auto output_ends_with = [&](const std::string& tail) {
    return pty.WaitUntil([&] { return ReadWholeFile(options.output_file).ends_with(tail); },
                         "standard output to end with " + tail);
  };

  ASSERT_TRUE(console.Send("save\r"));
  ASSERT_TRUE(channel.WaitReport([](const std::string& r) { return Mapped(r, "Save As"); },
                                 "the Save As dialog to show"));
  EXPECT_NE(channel.Report().find("display " + c.display + "\n"), std::string::npos)
      << channel.Report() << ReadWholeFile(options.output_file);

  // Waiting for the person: no busy loop on map or focus events. GTK's own
  // start (the folder, icons) may still take a moment after the window
  // shows, more on a loaded machine: some 2 s from the first few must be quiet.
  const pid_t dialog = DialogProcessOf(pty.pid());
  ASSERT_GT(dialog, 0);
  std::vector<std::chrono::microseconds> windows;
  while (windows.size() < 5 && (windows.empty() || windows.back() >= 100ms)) {
    const auto before = CpuTimeOf(dialog);
    std::this_thread::sleep_for(2s);
    windows.push_back(CpuTimeOf(dialog) - before);
  }
  std::ostringstream used;
  for (auto window : windows) used << " " << window.count() << " us";
  EXPECT_LT(windows.back(), 100ms) << "under 5% of one CPU over 2 s; used:" << used.str();
  EXPECT_LE(CountText(channel.Report(), "mapped Save As\n"), 2u) << channel.Report();

  ASSERT_TRUE(channel.Order("name fresh"));
  ASSERT_TRUE(channel.WaitReport(
      [](const std::string& r) { return r.find("text fresh\n") != std::string::npos; },
      "the name field to hold fresh"));
  // GTK drops a Return that comes before its field has looked the name up,
  // which it reports nowhere: Return again until the answer comes. A second
  // one after the answer finds no dialog and does nothing.
  const std::string saved = "FN = " + work.path() + "/fresh.BAS\r\n>\r\n> ";
  ASSERT_TRUE(pty.WaitUntil(
      [&] {
        if (ReadWholeFile(options.output_file).ends_with(saved)) return true;
        (void)channel.Order("accept");
        std::this_thread::sleep_for(300ms);
        return ReadWholeFile(options.output_file).ends_with(saved);
      },
      "the Save As dialog to answer"))
      << channel.Report() << ReadWholeFile(options.output_file);

  channel.Clear();
  ASSERT_TRUE(console.Send("load\r"));
  ASSERT_TRUE(channel.WaitReport([](const std::string& r) { return Mapped(r, "Open"); },
                                 "the Open dialog to show"));
  ASSERT_TRUE(channel.Order("cancel"));
  ASSERT_TRUE(output_ends_with("cancel pressed\r\n>\r\n> ")) << channel.Report();

  ASSERT_TRUE(console.Send("quit\r"));
  ExitStatus status;
  ASSERT_TRUE(pty.WaitForExit(status));
  EXPECT_TRUE(status.exited && status.code == 0);
  // No fallback line: the terminal dialog never stood in.
  EXPECT_EQ(ReadWholeFile(options.errors_file), "");
}

INSTANTIATE_TEST_SUITE_P(Backends, DesktopBackendTest,
                         testing::Values(BackendCase{"X11", false, true, "GdkX11Display"},
                                         BackendCase{"Wayland", true, false, "GdkWaylandDisplay"},
                                         BackendCase{"WaylandBesideX11", true, true,
                                                     "GdkWaylandDisplay"}),
                         [](const auto& test) { return test.param.name; });

// A compositor that takes the connection and then never answers, stopped
// before GTK starts or once the chooser is made (GTK's start went through):
// the window does not show, and after the deadline the dialog's process is
// ended and the terminal dialog comes with one line that says why.
struct StallCase {
  std::string name;
  bool stopped_at_start;  // else the module stops it when the chooser is made
  std::string reason;
};

void PrintTo(const StallCase& c, std::ostream* os) { *os << c.name; }

class DesktopStallTest : public testing::TestWithParam<StallCase> {};

TEST_P(DesktopStallTest, TheTerminalDialogComesAndNoDialogProcessStays) {
  const StallCase& c = GetParam();
  WaylandSession wayland;
  if (!wayland.installed()) GTEST_SKIP() << wayland.why_not();
  ASSERT_TRUE(wayland.usable()) << wayland.why_not();
  ChooserChannel channel;
  TempFolder work;
  TempFolder io;
  PtyOptions options;
  options.directory = work.path();
  options.arguments = {"./"};
  options.environment = wayland.Environment();
  for (const std::string& entry : channel.Environment()) options.environment.push_back(entry);
  if (c.stopped_at_start) {
    ASSERT_EQ(kill(wayland.compositor(), SIGSTOP), 0);
  } else {
    options.environment.push_back(std::string(chooser_state::kStopVariable) + "=" +
                                  std::to_string(wayland.compositor()));
  }
  options.output = StreamKind::File;
  options.output_file = io.path() + "/stdout";
  options.errors = StreamKind::File;
  options.errors_file = io.path() + "/stderr";
  PtySession pty(options);
  ConsoleLines console(pty, options.output_file);

  ASSERT_TRUE(console.Send("load\r"));
  pid_t dialog = -1;
  ASSERT_TRUE(pty.WaitUntil([&] { return (dialog = DialogProcessOf(pty.pid())) > 0; },
                            "the dialog's process to start"));
  if (!c.stopped_at_start) {
    ASSERT_TRUE(channel.WaitReport(
        [](const std::string& r) { return r.find("display ") != std::string::npos; },
        "the chooser to be made"));
  }
  ASSERT_TRUE(WaitForDialogRead(pty));
  EXPECT_EQ(ReadWholeFile(options.errors_file),
            "filedlg: no desktop dialog: " + c.reason +
                " after 5 s (WAYLAND_DISPLAY=" + wayland.Display()[0].substr(16) +
                " does not answer); the terminal dialog instead.\r\n");
  EXPECT_EQ(DialogProcessOf(pty.pid()), -1);
  EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(dialog)))
      << "the dialog's process " << dialog << " is still there";
  pty.Press(PtyKey::Escape);
  ASSERT_TRUE(pty.WaitUntil(
      [&] { return ReadWholeFile(options.output_file).ends_with("cancel pressed\r\n>\r\n> "); },
      "cancel pressed"));
  ASSERT_TRUE(console.Send("quit\r"));
  ExitStatus status;
  ASSERT_TRUE(pty.WaitForExit(status));
  EXPECT_TRUE(status.exited && status.code == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stalls, DesktopStallTest,
    testing::Values(StallCase{"StoppedBeforeGtkStarts", true, "GTK had not started"},
                    StallCase{"StoppedOnceTheChooserIsMade", false, "its window had not shown"}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace testing_support
