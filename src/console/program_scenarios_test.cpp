// The scenario table against the Linux program and its terminal dialog, in a
// pseudo-terminal: the same expected output as under Wine, mapped to "/"
// and the Linux folders, so the two platforms are held to one text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "testing/child_process.h"
#include "testing/program_scenarios.h"
#include "testing/pty_session.h"
#include "testing/temp_folder.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

std::string Title(DialogKind kind) { return kind == DialogKind::Open ? "Open" : "Save As"; }

std::string MessageText(MessageKind kind) {
  return kind == MessageKind::Replace ? "already exists. Do you want to replace it?"
                                      : "file not found.";
}

std::size_t Prompts(const std::string& output) {
  std::size_t count = 0;
  for (std::size_t at = output.find("> "); at != std::string::npos; at = output.find("> ", at + 2))
    ++count;
  return count;
}

// Plays the abstract steps on the terminal dialog with its keys.
class TerminalDriver {
 public:
  TerminalDriver(PtySession& pty, std::string output_file, const PathForm& form)
      : pty_(pty), output_file_(std::move(output_file)), form_(form) {}

  testing::AssertionResult Play(const Step& step) {
    switch (step.kind) {
      case Step::Kind::Line:
        return AtThePrompt(step.text + "\r");
      case Step::Kind::EndInput:
        return AtThePrompt("\x04");  // Ctrl-D at the start of a line
      case Step::Kind::Dialog:
        return ShowsDialog(step.dialog);
      case Step::Kind::TypeName:
        TypeName(step.text);
        return testing::AssertionSuccess();
      case Step::Kind::ChooseType:
        pty_.Alt('t');
        pty_.Press(PtyKey::Home);
        for (int i = 1; i < step.number; ++i) pty_.Press(PtyKey::Down);
        return testing::AssertionSuccess();
      case Step::Kind::Confirm:
        PressOk();
        return pty_.WaitForNoText("File name:");
      case Step::Kind::Cancel:
        pty_.Press(PtyKey::Escape);
        return pty_.WaitForNoText("File name:");
      case Step::Kind::EnterFolder:
        TypeName(step.text);
        PressOk();
        return pty_.WaitForText(" in: " + PlatformText("{W}/" + step.text + "/", form_));
      case Step::Kind::ConfirmToMessage:
        message_ = MessageText(step.message);
        PressOk();
        return pty_.WaitForText(message_);
      case Step::Kind::AnswerMessage:
        return AnswerMessage(step.answer);
    }
    return testing::AssertionFailure() << "unknown step";
  }

 private:
  // Keys typed before the prompt would reach a dialog still open, so wait for it.
  testing::AssertionResult AtThePrompt(const std::string& keys) {
    const std::size_t wanted = ++lines_;
    if (output_file_ != "/dev/full") {  // there nothing can be seen: the run ends unprompted
      auto prompted = [&] { return Prompts(ReadWholeFile(output_file_)) >= wanted; };
      testing::AssertionResult ready =
          pty_.WaitUntil(prompted, "prompt number " + std::to_string(wanted));
      if (!ready) return ready;
    }
    pty_.Type(keys);
    return testing::AssertionSuccess();
  }

  testing::AssertionResult ShowsDialog(DialogKind kind) {
    kind_ = kind;
    testing::AssertionResult shown = pty_.WaitForText("File name:");
    if (!shown) return shown;
    return pty_.WaitForText(Title(kind));
  }

  void TypeName(const std::string& name) {
    pty_.Alt('n');
    pty_.Ctrl('u');
    pty_.Type(name);
  }

  void PressOk() { pty_.Alt(kind_ == DialogKind::Open ? 'o' : 's'); }

  testing::AssertionResult AnswerMessage(Answer answer) {
    if (answer == Answer::Ok) pty_.Press(PtyKey::Enter);
    if (answer != Answer::Ok) pty_.Type(answer == Answer::Yes ? "y" : "n");
    testing::AssertionResult gone = pty_.WaitForNoText(message_);
    if (!gone || answer != Answer::Yes) return gone;
    return pty_.WaitForNoText("File name:");
  }

  PtySession& pty_;
  std::string output_file_;
  const PathForm& form_;
  std::size_t lines_ = 0;
  DialogKind kind_ = DialogKind::Open;
  std::string message_;
};

// The pty driver cannot close the program's output or run it without a
// terminal, and a console window is Windows' own.
bool RunsInATerminal(const Scenario& scenario) {
  return !scenario.windows_only && scenario.target != OutputTarget::Closed;
}

std::vector<Scenario> TerminalScenarios() {
  std::vector<Scenario> table;
  std::copy_if(ProgramScenarios().begin(), ProgramScenarios().end(), std::back_inserter(table),
               RunsInATerminal);
  return table;
}

class TerminalScenarioTest : public testing::TestWithParam<Scenario> {};

TEST_P(TerminalScenarioTest, GivesTheSameOutputAsUnderWine) {
  const Scenario& scenario = GetParam();
  TempFolder work;
  for (const std::string& file : scenario.files) {
    file.ends_with('/') ? (void)work.Folder(file) : (void)work.File(file, "10 PRINT \"HELLO\"\r\n");
  }
  const std::string exe = FILEDLG_EXE;
  const PathForm form{'/', work.path(), fs::path(exe).parent_path()};
  TempFolder io;  // apart, so that the dialogs do not list it
  const std::string output_file =
      scenario.target == OutputTarget::Full ? "/dev/full" : io.path() + "/stdout";

  PtyOptions options;
  options.arguments = scenario.arguments;
  options.directory = work.path();
  options.output = StreamKind::File;
  options.output_file = output_file;
  if (!scenario.errors.empty()) {
    options.errors = StreamKind::File;
    options.errors_file = io.path() + "/stderr";
  }
  PtySession pty(options);
  TerminalDriver driver(pty, output_file, form);
  for (const Step& step : scenario.steps) ASSERT_TRUE(driver.Play(step));

  ExitStatus status;
  ASSERT_TRUE(pty.WaitForExit(status));
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, scenario.exit_status);
  if (!scenario.errors.empty()) {
    const std::string errors = ReadWholeFile(options.errors_file);
    EXPECT_TRUE(MatchesExpected(scenario.errors, errors, form))
        << "expected on standard error:\n"
        << Visible(PlatformText(scenario.errors, form)) << "\nactual:\n"
        << Visible(errors);
  }
  if (output_file == "/dev/full") return;  // nothing can be read back from it
  const std::string output = ReadWholeFile(output_file);
  EXPECT_TRUE(MatchesExpected(scenario.output, output, form))
      << "expected:\n"
      << Visible(PlatformText(scenario.output, form)) << "\nactual:\n"
      << Visible(output);
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalScenarioTest, testing::ValuesIn(TerminalScenarios()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace testing_support
