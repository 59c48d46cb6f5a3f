// The whole program choosing its dialog, and the desktop dialog's process
// failing under it: each case has its own Xvfb and a temporary HOME.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <sstream>

#include "testing/child_process.h"
#include "testing/chooser_channel.h"
#include "testing/desktop_driver.h"
#include "testing/dialog_waits.h"
#include "testing/pty_session.h"
#include "testing/scenario_pty_run.h"
#include "testing/temp_folder.h"
#include "testing/x_session.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// The program in a pseudo-terminal, its console lines typed there, with the
// display's environment but DISPLAY only where a case sets it.
class DesktopRun {
 public:
  explicit DesktopRun(std::vector<std::string> environment) { Start(std::move(environment)); }
  // Start() follows, once the display has what the case needs.
  DesktopRun() = default;

  void Start(std::vector<std::string> environment, StreamKind input = StreamKind::Terminal,
             const std::string& lang = "C.UTF-8") {
    work_.File("prog.bas");
    broken_gtk_ = io_.File("broken/libgtk-3.so.0", "not a library\n");
    PtyOptions options;
    options.directory = work_.path();
    options.arguments = {"./"};
    for (std::string entry : x_.Environment()) {
      if (!entry.starts_with("DISPLAY=")) options.environment.push_back(entry);
    }
    for (std::string& entry : environment) options.environment.push_back(Filled(entry));
    options.input = input;
    options.lang = lang;
    options.output = StreamKind::File;
    options.output_file = io_.path() + "/stdout";
    options.errors = StreamKind::File;
    options.errors_file = io_.path() + "/stderr";
    output_file_ = options.output_file;
    errors_file_ = options.errors_file;
    pty_ = std::make_unique<PtySession>(options);
    console_ = std::make_unique<ConsoleLines>(*pty_, output_file_);
    driver_ = std::make_unique<DesktopDriver>(x_, *console_);
  }

  XSession& x() { return x_; }
  PtySession& pty() { return *pty_; }
  DesktopDriver& driver() { return *driver_; }
  const std::string& work() const { return work_.path(); }
  std::string Output() const { return ReadWholeFile(output_file_); }
  std::string Errors() const { return ReadWholeFile(errors_file_); }

  testing::AssertionResult Play(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      testing::AssertionResult played = driver_->Play(step);
      if (!played) return played << "\nthe terminal shows:\n" << pty_->Screen();
    }
    return testing::AssertionSuccess();
  }

  testing::AssertionResult OutputEndsWith(const std::string& tail) {
    return pty_->WaitUntil([&] { return Output().ends_with(tail); },
                           "standard output to end with " + Visible(tail));
  }

  testing::AssertionResult Quits() {
    testing::AssertionResult sent = console_->Send("quit\r");
    if (!sent) return sent;
    ExitStatus status;
    testing::AssertionResult ended = pty_->WaitForExit(status);
    if (!ended) return ended;
    if (!status.exited || status.code != 0) {
      return testing::AssertionFailure()
             << "exit status " << status.code << ", signal " << status.signal;
    }
    return testing::AssertionSuccess();
  }

  // The dialog's process, a child of the program.
  pid_t DialogProcess() {
    const std::string pid = std::to_string(pty_->pid());
    std::istringstream children(ReadWholeFile("/proc/" + pid + "/task/" + pid + "/children"));
    pid_t child = -1;
    children >> child;
    return child;
  }

 private:
  // {display} is the case's Xvfb, {unreachable} one nobody serves, {broken}
  // a folder whose libgtk-3.so.0 is no library.
  std::string Filled(std::string entry) const {
    auto fill = [&](const std::string& mark, const std::string& value) {
      if (std::size_t at = entry.find(mark); at != std::string::npos)
        entry.replace(at, mark.size(), value);
    };
    fill("{display}", x_.display());
    fill("{unreachable}", Unreachable());
    fill("{broken}", fs::path(broken_gtk_).parent_path());
    return entry;
  }

  static std::string Unreachable() {
    int n = 4000;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
    return ":" + std::to_string(n);
  }

  XSession x_;
  TempFolder work_;
  TempFolder io_;
  std::string broken_gtk_;
  std::string output_file_;
  std::string errors_file_;
  std::unique_ptr<PtySession> pty_;
  std::unique_ptr<ConsoleLines> console_;
  std::unique_ptr<DesktopDriver> driver_;
};

const std::string kCancelled = "cancel pressed\r\n>\r\n> ";

std::string Started(const std::string& work) {
  return "CD = " + work + "\r\nP1 = " + work +
         "/\r\nFN = \r\n\r\nenter LOAD, SAVE, or QUIT...\r\n> ";
}

struct ChoiceCase {
  std::string name;
  std::vector<std::string> environment;
  bool desktop;       // the desktop dialog shows, else the terminal's
  std::string error;  // what standard error's one line holds; empty: nothing at all
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class DialogChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(DialogChoiceTest, ShowsTheDialogTheSessionCallsFor) {
  const ChoiceCase& c = GetParam();
  DesktopRun run(c.environment);
  ASSERT_TRUE(run.x().usable());
  if (c.desktop) {
    ASSERT_TRUE(run.Play({SendLine("load"), ShowsDialog(DialogKind::Open), Cancel()}));
  } else {
    ASSERT_TRUE(run.Play({SendLine("load")}));
    ASSERT_TRUE(testing_support::WaitForDialogRead(run.pty()));
    EXPECT_TRUE(run.x().VisibleWindows("^Open$").empty());
    run.pty().Press(PtyKey::Escape);
  }
  ASSERT_TRUE(run.OutputEndsWith(kCancelled));
  ASSERT_TRUE(run.Quits());
  const std::string errors = run.Errors();
  if (c.error.empty()) {
    EXPECT_EQ(errors, "");
  } else {
    EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
    EXPECT_TRUE(errors.starts_with("filedlg: ") && errors.ends_with(".\r\n")) << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
  }
}

const std::string kSsh = "SSH_CONNECTION=127.0.0.1 40000 127.0.0.1 22";

INSTANTIATE_TEST_SUITE_P(
    Choice, DialogChoiceTest,
    testing::Values(
        ChoiceCase{"DisplaySet", {"DISPLAY={display}"}, true, ""},
        ChoiceCase{"NoDisplay", {}, false, ""},
        ChoiceCase{"UnreachableDisplay", {"DISPLAY={unreachable}"}, false, ""},
        ChoiceCase{"OnlyAnUnreachableWaylandDisplay", {"WAYLAND_DISPLAY=filedlg-none"}, false, ""},
        ChoiceCase{"SshConnection", {"DISPLAY={display}", kSsh}, false, ""},
        ChoiceCase{"SshTty", {"DISPLAY={display}", "SSH_TTY=/dev/pts/99"}, false, ""},
        ChoiceCase{"TerminalAskedFor", {"DISPLAY={display}", "FILEDLG_DIALOG=terminal"}, false, ""},
        ChoiceCase{"DesktopAskedForOverSsh",
                   {"DISPLAY={display}", kSsh, "FILEDLG_DIALOG=desktop"},
                   true,
                   ""},
        ChoiceCase{"DesktopAskedForWithoutDisplay",
                   {"FILEDLG_DIALOG=desktop"},
                   false,
                   "no desktop dialog: no graphical session (DISPLAY and WAYLAND_DISPLAY are "
                   "unset); the terminal dialog instead"},
        ChoiceCase{"DesktopAskedForUnreachableDisplay",
                   {"DISPLAY={unreachable}", "FILEDLG_DIALOG=desktop"},
                   false,
                   "no desktop dialog: GTK cannot open the display (DISPLAY=:"},
        // GTK tries both, Wayland first.
        ChoiceCase{
            "DesktopAskedForUnreachableWaylandAndX",
            {"WAYLAND_DISPLAY=filedlg-none", "DISPLAY={unreachable}", "FILEDLG_DIALOG=desktop"},
            false,
            "no desktop dialog: GTK cannot open the display (WAYLAND_DISPLAY=filedlg-none, "
            "DISPLAY=:"},
        ChoiceCase{
            "GtkThatCannotLoad", {"DISPLAY={display}", "LD_LIBRARY_PATH={broken}"}, false, ""},
        ChoiceCase{"GtkThatCannotLoadAskedFor",
                   {"DISPLAY={display}", "LD_LIBRARY_PATH={broken}", "FILEDLG_DIALOG=desktop"},
                   false,
                   "no desktop dialog: cannot load GTK 3: "},
        ChoiceCase{"UnknownOverride",
                   {"DISPLAY={display}", "FILEDLG_DIALOG=gtk"},
                   true,
                   "FILEDLG_DIALOG=gtk is neither terminal nor desktop; ignored"}),
    [](const auto& test) { return test.param.name; });

TEST(DesktopDialogFaultTest, AKilledDialogProcessIsACancelAndTheNextDialogComes) {
  DesktopRun run({"DISPLAY={display}"});
  ASSERT_TRUE(run.x().usable());
  ASSERT_TRUE(run.Play({SendLine("load"), ShowsDialog(DialogKind::Open)}));
  const pid_t dialog = run.DialogProcess();
  ASSERT_GT(dialog, 0);
  ASSERT_EQ(kill(dialog, SIGKILL), 0);
  ASSERT_TRUE(run.OutputEndsWith(kCancelled));
  EXPECT_EQ(run.Errors(),
            "filedlg: the desktop dialog's process was killed by signal 9 (Killed) without an "
            "answer.\r\n");
  // Its window went with it; the next one is a new dialog.
  ASSERT_TRUE(run.x().WaitGone(run.driver().dialog()));
  run.driver().Lost();
  ASSERT_TRUE(run.Play({SendLine("load"), ShowsDialog(DialogKind::Open), Cancel()}));
  ASSERT_TRUE(run.OutputEndsWith(kCancelled + kCancelled));
}

TEST(DesktopDialogFaultTest, AnXServerThatGoesAwayIsACancelAndTheTerminalDialogFollows) {
  DesktopRun run({"DISPLAY={display}"});
  ASSERT_TRUE(run.x().usable());
  ASSERT_TRUE(run.Play({SendLine("load"), ShowsDialog(DialogKind::Open)}));
  run.x().KillServer();
  ASSERT_TRUE(run.OutputEndsWith(kCancelled));
  EXPECT_EQ(run.Errors(),
            "filedlg: the desktop dialog's process exited with status 1 without an answer.\r\n");
  ASSERT_TRUE(run.Play({SendLine("load")}));
  ASSERT_TRUE(testing_support::WaitForDialogRead(run.pty()));
  run.pty().Press(PtyKey::Escape);
  ASSERT_TRUE(run.OutputEndsWith(kCancelled + kCancelled));
  ASSERT_TRUE(run.Quits());
}

// A server that accepts connections and never answers (here: stopped) would
// hold GTK's start for ever; the terminal dialog comes after the deadline.
TEST(DesktopDialogFaultTest, ADisplayThatNeverAnswersGivesTheTerminalDialogAndSaysWhy) {
  DesktopRun run({"DISPLAY={display}"});
  ASSERT_TRUE(run.x().usable());
  ASSERT_EQ(kill(run.x().server(), SIGSTOP), 0);
  struct Resume {
    pid_t server;
    ~Resume() { kill(server, SIGCONT); }
  } resume{run.x().server()};
  ASSERT_TRUE(run.Play({SendLine("load")}));
  ASSERT_TRUE(testing_support::WaitForDialogRead(run.pty()));
  EXPECT_EQ(run.Errors(), "filedlg: no desktop dialog: GTK had not started after 5 s (DISPLAY=" +
                              run.x().display() +
                              " does not answer); the terminal dialog instead.\r\n");
  EXPECT_EQ(run.DialogProcess(), -1) << "the stalled child is gone";
  run.pty().Press(PtyKey::Escape);
  ASSERT_TRUE(run.OutputEndsWith(kCancelled));
  ASSERT_TRUE(run.Play({SendLine("load")}));
  ASSERT_TRUE(testing_support::WaitForDialogRead(run.pty()));
  run.pty().Press(PtyKey::Escape);
  ASSERT_TRUE(run.OutputEndsWith(kCancelled + kCancelled));
  ASSERT_TRUE(run.Quits());
}

// xlogo stands for the terminal's window, which terminals name in WINDOWID.
TEST(DesktopDialogOwnerTest, TheTerminalsWindowOwnsTheDialogWhichTakesTheKeyboard) {
  DesktopRun run;
  ASSERT_TRUE(run.x().usable());
  ChildSpec logo{{"xlogo"}, {"DISPLAY=" + run.x().display()}};
  const pid_t logo_pid = StartChild(logo);
  XWindow terminal = 0;
  ASSERT_TRUE(run.x().WaitWindow("xlogo", terminal));
  run.Start({"DISPLAY={display}", "WINDOWID=" + std::to_string(terminal)});
  ASSERT_TRUE(run.Play({SendLine("save"), ShowsDialog(DialogKind::Save)}));
  EXPECT_EQ(run.x().Owner(run.driver().dialog()), terminal);
  EXPECT_EQ(run.x().FocusedWindow(), run.driver().dialog());
  ASSERT_TRUE(run.Play({Cancel()}));
  ASSERT_TRUE(run.OutputEndsWith(kCancelled));
  ASSERT_TRUE(run.Quits());
  KillChild(logo_pid);
}

// The type is kept when the dialog is cancelled, as the terminal dialog
// keeps it; a path over the record's 260 bytes is refused in the dialog,
// which stays.
TEST(DesktopDialogRulesTest, TheTypeOutlivesACancelAndAnOverlongPathIsRefused) {
  DesktopRun run({"DISPLAY={display}"});
  ASSERT_TRUE(run.x().usable());
  ASSERT_TRUE(
      run.Play({SendLine("save"), ShowsDialog(DialogKind::Save), ChooseType(2), Cancel(),
                SendLine("save"), ShowsDialog(DialogKind::Save), TypeName(std::string(250, 'n')),
                ConfirmToMessage(MessageKind::MissingFile), AnswerMessage(Answer::Ok),
                ShowsDialog(DialogKind::Save), TypeName("x"), Confirm()}));
  ASSERT_TRUE(run.OutputEndsWith("FN = " + run.work() + "/x.TXT\r\n>\r\n> "));
  EXPECT_TRUE(run.Output().starts_with(Started(run.work()) + kCancelled)) << run.Output();
  ASSERT_TRUE(run.Quits());
  EXPECT_EQ(run.Errors(), "");
}

// Lines typed at the terminal while the dialog shows were meant for it, or
// for no one: neither echoed nor run once it has closed. What is typed after
// it has closed is the console's again.
TEST(DesktopDialogConsoleTest, LinesTypedWhileItShowsAreDroppedAndNotEchoed) {
  DesktopRun run({"DISPLAY={display}"});
  ASSERT_TRUE(run.x().usable());
  ASSERT_TRUE(run.Play({SendLine("load"), ShowsDialog(DialogKind::Open)}));
  EXPECT_EQ(run.pty().Modes().attributes.c_lflag & ECHO, 0u) << "echo is off";
  run.pty().Type("load\rsave\r");
  ASSERT_TRUE(run.Play({Cancel()}));
  ASSERT_TRUE(run.OutputEndsWith(kCancelled));
  EXPECT_EQ(run.Output(), Started(run.work()) + kCancelled);
  EXPECT_EQ(run.pty().Screen().find("save"), std::string::npos) << run.pty().Screen();
  ASSERT_TRUE(run.Quits());
  EXPECT_TRUE(run.x().VisibleWindows("^(Open|Save As)$").empty());
  EXPECT_EQ(run.Errors(), "");
}

// Commands from a pipe are never dropped: the one sent while a dialog shows
// runs after it.
TEST(DesktopDialogConsoleTest, PipedCommandsSentWhileItShowsAreKept) {
  DesktopRun run;
  ASSERT_TRUE(run.x().usable());
  run.Start({"DISPLAY={display}"}, StreamKind::Pipe);
  run.pty().WriteInput("load\n");
  ASSERT_TRUE(run.Play({ShowsDialog(DialogKind::Open)}));
  run.pty().WriteInput("save\n");
  ASSERT_TRUE(run.Play({Cancel(), ShowsDialog(DialogKind::Save), Cancel()}));
  ASSERT_TRUE(run.OutputEndsWith(kCancelled + kCancelled));
  run.pty().WriteInput("quit\n");
  ExitStatus status;
  ASSERT_TRUE(run.pty().WaitForExit(status));
  EXPECT_TRUE(status.exited && status.code == 0);
  EXPECT_EQ(run.Errors(), "");
}

// "*" or "?" in the name makes the filter and keeps the dialog, in Save and
// in Open, as in the terminal dialog; the name that follows is a name.
TEST(DesktopDialogRulesTest, AWildcardTypedInEitherDialogBecomesTheFilter) {
  ChooserChannel channel;
  DesktopRun run;
  ASSERT_TRUE(run.x().usable());
  std::vector<std::string> environment = channel.Environment();
  environment.push_back("DISPLAY={display}");
  run.Start(environment);
  auto filter_set = [&](const std::string& pattern) {
    return channel.WaitReport(
        [&](const std::string& r) {
          return r.find("filter Typed filter: " + pattern + "\n") != std::string::npos;
        },
        "the filter " + pattern);
  };
  ASSERT_TRUE(run.Play({SendLine("save"), ShowsDialog(DialogKind::Save), TypeName("*.txt")}));
  run.x().Keys({"Return"});
  ASSERT_TRUE(filter_set("*.txt"));
  ASSERT_TRUE(run.Play({TypeName("a?")}));
  run.x().Keys({"Return"});
  ASSERT_TRUE(filter_set("a?"));
  EXPECT_TRUE(run.x().IsVisible(run.driver().dialog()));
  ASSERT_TRUE(run.Play({TypeName("x"), Confirm()}));
  ASSERT_TRUE(run.OutputEndsWith("FN = " + run.work() + "/x.BAS\r\n>\r\n> "));

  channel.Clear();
  ASSERT_TRUE(run.Play({SendLine("load"), ShowsDialog(DialogKind::Open), TypeName("p*")}));
  run.x().Keys({"Return"});
  ASSERT_TRUE(filter_set("p*"));
  ASSERT_TRUE(run.Play({Cancel()}));
  ASSERT_TRUE(run.OutputEndsWith(kCancelled));
  EXPECT_EQ(channel.Report().find("message "), std::string::npos) << channel.Report();
  ASSERT_TRUE(run.Quits());
  EXPECT_EQ(run.Errors(), "");
}

// In German, GTK's own words name the dialogs, their buttons and the replace
// question; what the program prints stays as it is.
TEST(DesktopDialogLanguageTest, TitlesButtonsAndTheQuestionComeInGtksLanguage) {
  ChooserChannel channel;
  DesktopRun run;
  ASSERT_TRUE(run.x().usable());
  std::vector<std::string> environment = channel.Environment();
  environment.push_back("DISPLAY={display}");
  run.Start(environment, StreamKind::Terminal, "de_DE.UTF-8");
  run.driver().UseTitles(
      "\xC3\x96"
      "ffnen",
      "Speichern unter");
  ASSERT_TRUE(run.Play({SendLine("save"), ShowsDialog(DialogKind::Save)}));
  const std::string report = channel.Report();
  EXPECT_NE(report.find("button accept _Speichern\n"), std::string::npos) << report;
  EXPECT_NE(report.find("button cancel _Abbrechen\n"), std::string::npos) << report;
  // The replace question as GTK's chooser asks it: the name, then the
  // folder's, Cancel and Replace; Return is Cancel.
  channel.Clear();
  ASSERT_TRUE(run.Play({TypeName("prog"), ConfirmToMessage(MessageKind::Replace)}));
  const std::string folder = fs::path(run.work()).filename();
  ASSERT_TRUE(channel.WaitReport(
      [](const std::string& r) { return r.find("button cancel") != std::string::npos; },
      "the question's buttons"));
  const std::string asked = channel.Report();
  const std::string expected[] = {
      "message Speichern unter\n",
      "message-text Eine Datei namens \xC2\xBBprog.bas\xC2\xAB existiert bereits. M\xC3\xB6"
      "chten Sie diese ersetzen?\n",
      "message-detail Die Datei existiert bereits in \xC2\xBB" + folder +
          "\xC2\xAB. Durch ihr Ersetzen wird s\xC3\xA4mtlicher Inhalt \xC3\xBC"
          "berschrieben.\n",
      "button accept _Ersetzen\n",
      "button cancel _Abbrechen\n",
  };
  for (const std::string& line : expected) {
    EXPECT_NE(asked.find(line), std::string::npos) << line << " in:\n" << asked;
  }
  ASSERT_TRUE(run.Play({AnswerMessage(Answer::Ok), TypeName("x"), Confirm()}));
  ASSERT_TRUE(run.OutputEndsWith("FN = " + run.work() + "/x.BAS\r\n>\r\n> "));
  channel.Clear();
  ASSERT_TRUE(run.Play({SendLine("load"), ShowsDialog(DialogKind::Open)}));
  EXPECT_NE(channel.Report().find("button accept \xC3\x96_ffnen\n"), std::string::npos)
      << channel.Report();
  ASSERT_TRUE(run.Play({Cancel()}));
  ASSERT_TRUE(run.OutputEndsWith(kCancelled));
  EXPECT_TRUE(run.Output().starts_with(Started(run.work()))) << run.Output();
  ASSERT_TRUE(run.Quits());
  EXPECT_EQ(run.Errors(), "");
}

}  // namespace
}  // namespace testing_support
