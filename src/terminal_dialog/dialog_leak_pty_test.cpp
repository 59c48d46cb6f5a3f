// Many dialogs opened and closed in one run, every way they can end, and
// dialogs that cannot start. Under the sanitize build the program is built
// with LeakSanitizer, which checks the whole run at its exit; a leak makes
// the exit status nonzero and its report lands in the errors file.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/count_text.h"
#include "testing/dialog_waits.h"
#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/temp_folder.h"

namespace {

using testing_support::CountText;
using testing_support::ExitStatus;
using testing_support::PtyKey;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::StreamKind;
using testing_support::TempFolder;

struct Round {
  const char* command;
  std::function<void(PtySession&)> keys;  // from the dialog's first screen to its end
};

TEST(DialogLeaks, ManyDialogsInOneRunLeaveNothingBehind) {
  TempFolder folder, logs;
  folder.File("prog.bas");
  folder.File("notes.txt");
  folder.File("sub/deeper.bas");
  folder.File("na\x1bme.bas");
  PtyOptions options;
  options.directory = folder.path();
  options.arguments = {folder.path() + "/prog.bas"};
  options.input = StreamKind::Pipe;
  options.output = StreamKind::Pipe;
  options.errors = StreamKind::File;
  options.errors_file = logs.path() + "/stderr";
  options.environment.push_back("ASAN_OPTIONS=detect_leaks=1");
  PtySession session(options);
  ASSERT_TRUE(session.WaitForOutput(testing_support::kBanner));

  const std::vector<Round> rounds = {
      {"load",
       [](PtySession& p) {
         p.Ctrl('u');
         p.Type("prog.bas\r");
       }},
      {"save", [](PtySession& p) { p.Press(PtyKey::Escape); }},
      {"load",
       [](PtySession& p) {
         p.Ctrl('u');
         p.Type("sub/\r");  // another folder, then a filter, then cancel
         p.Ctrl('u');
         p.Type("*.txt\r");
         p.Ctrl('c');
       }},
      {"save",
       [](PtySession& p) {
         p.Ctrl('u');
         p.Type("new\r");
       }},
      {"load",
       [](PtySession& p) {
         p.Press(PtyKey::Down);
         p.Press(PtyKey::Tab);
         p.Press(PtyKey::Escape);
       }},
  };
  const int kRuns = 40;
  for (int i = 0; i < kRuns; ++i) {
    const Round& round = rounds[i % rounds.size()];
    SCOPED_TRACE("dialog " + std::to_string(i + 1) + ": " + round.command);
    session.WriteInput(std::string(round.command) + "\n");
    ASSERT_TRUE(testing_support::WaitForDialogRead(session));
    round.keys(session);
    // Each report ends with its ">" line.
    ASSERT_TRUE(session.WaitUntil(
        [&] { return CountText(session.Output(), "\r\n>\r\n") == static_cast<std::size_t>(i + 1); },
        "the report of dialog " + std::to_string(i + 1)));
  }
  EXPECT_EQ(CountText(session.Output(), "cancel pressed"), 24u);
  EXPECT_EQ(CountText(session.Output(), "FN = " + folder.path() + "/new.BAS"), 8u);

  session.WriteInput("quit\n");
  ExitStatus status;
  ASSERT_TRUE(session.WaitForExit(status));
  const std::string errors = testing_support::ReadWholeFile(options.errors_file);
  EXPECT_TRUE(status.exited && status.code == 0) << "exit " << status.code << "\n" << errors;
  EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
}

// Where curses cannot start the dialog gives up, says why, and the run goes
// on; what the terminal library keeps of the failed start is its own
// (suppressed by name in the sanitize run's settings), and nothing else may
// be left. A TERM that curses cannot draw on gets the dialog asked line by
// line, cancelled here with an empty line.
TEST(DialogLeaks, DialogsThatCannotStartLeaveNothingBehind) {
  struct Case {
    std::string what;
    std::optional<std::string> term;
    std::optional<int> open_files;
    bool line_by_line = false;
  };
  std::vector<Case> cases = {{"an unknown TERM", "no-such-terminal", std::nullopt, true},
                             {"no TERM", std::nullopt, std::nullopt, true}};
  // The program starts with four descriptors. With six, the terminal opens
  // but the copies for curses cannot all be made; with seven, curses has
  // none left to read the terminal's description. (Below six the sanitizers
  // cannot run: their check that memory is readable takes a pipe.)
  for (int limit = 6; limit <= 7; ++limit) {
    cases.push_back({"room for " + std::to_string(limit) + " descriptors", "xterm", limit});
  }
  TempFolder folder, logs;
  folder.File("prog.bas");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PtyOptions options;
    options.directory = folder.path();
    options.input = StreamKind::Pipe;
    options.output = StreamKind::Pipe;
    options.errors = StreamKind::File;
    options.errors_file = logs / "stderr";
    options.term = c.term;
    options.open_files = c.open_files;
    PtySession session(options);
    ASSERT_TRUE(session.WaitForOutput(testing_support::kBanner));
    session.WriteInput("load\n");
    if (c.line_by_line) {
      ASSERT_TRUE(session.WaitForText("File name:"));
      session.Type("\r");
    }
    ASSERT_TRUE(session.WaitForOutput("cancel pressed"));
    EXPECT_EQ(session.Find("File name:").has_value(), c.line_by_line) << session.Screen();
    session.WriteInput("quit\n");
    ExitStatus status;
    ASSERT_TRUE(session.WaitForExit(status));
    const std::string errors = testing_support::ReadWholeFile(options.errors_file);
    EXPECT_TRUE(status.exited && status.code == 0) << "exit " << status.code << "\n" << errors;
    if (c.line_by_line) {
      EXPECT_EQ(errors, "");
    } else {
      EXPECT_TRUE(errors.starts_with("filedlg: the terminal dialog cannot start: ")) << errors;
    }
  }
}

}  // namespace
