// The scenario table against the Linux program and its terminal dialog, in a
// pseudo-terminal: the same expected output as under Wine, mapped to "/"
// and the Linux folders, so the two platforms are held to one text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "testing/dialog_waits.h"
#include "testing/program_scenarios.h"
#include "testing/pty_session.h"
#include "testing/scenario_pty_run.h"
#include "testing/temp_folder.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

std::string Title(DialogKind kind) { return kind == DialogKind::Open ? "Open" : "Save As"; }

std::string MessageText(MessageKind kind) {
  return kind == MessageKind::Replace ? "already exists. Do you want to replace it?"
                                      : "file not found.";
}

// Plays the abstract steps on the terminal dialog with its keys.
class TerminalDriver : public ScenarioDriver {
 public:
  TerminalDriver(PtySession& pty, ConsoleLines& console, const PathForm& form)
      : pty_(pty), console_(console), form_(form) {}

  testing::AssertionResult Play(const Step& step) override {
    switch (step.kind) {
      case Step::Kind::Line:
        return console_.Send(step.text + "\r");
      case Step::Kind::EndInput:
        return console_.Send("\x04");  // Ctrl-D at the start of a line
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
  testing::AssertionResult ShowsDialog(DialogKind kind) {
    kind_ = kind;
    testing::AssertionResult shown = testing_support::WaitForDialogRead(pty_);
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
  ConsoleLines& console_;
  const PathForm& form_;
  DialogKind kind_ = DialogKind::Open;
  std::string message_;
};

class TerminalScenarioTest : public testing::TestWithParam<Scenario> {};

// No display: the terminal dialog.
TEST_P(TerminalScenarioTest, GivesTheSameOutputAsUnderWine) {
  RunScenarioInPty(GetParam(), {},
                   [](PtySession& pty, ConsoleLines& console, const PathForm& form) {
                     return std::make_unique<TerminalDriver>(pty, console, form);
                   });
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalScenarioTest, testing::ValuesIn(PtyScenarios()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace testing_support
