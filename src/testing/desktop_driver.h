// Plays the scenario table's abstract steps on GTK's file chooser with
// xdotool: keys, the wheel on the type list, and waits for what the
// dialog shows.
#pragma once

#include "testing/program_scenarios.h"
#include "testing/scenario_pty_run.h"
#include "testing/x_session.h"

namespace testing_support {

class DesktopDriver : public ScenarioDriver {
 public:
  DesktopDriver(XSession& x, ConsoleLines& console) : x_(x), console_(console) {}

  ::testing::AssertionResult Play(const Step& step) override;
  XWindow dialog() const { return dialog_; }
  // The dialogs' titles in another language than English.
  void UseTitles(std::string open, std::string save) {
    open_title_ = std::move(open);
    save_title_ = std::move(save);
  }
  // The dialog went without a step of ours (its process was killed).
  void Lost() { dialog_ = 0; }

 private:
  ::testing::AssertionResult ShowsDialog(DialogKind kind);
  bool NameFieldHasKeyboard();
  ::testing::AssertionResult TypeName(const std::string& name);
  ::testing::AssertionResult ChooseType(int number);
  ::testing::AssertionResult EnterFolder(const std::string& folder);
  ::testing::AssertionResult Close(const std::string& key);
  ::testing::AssertionResult ReturnAgainUntilGone();
  ::testing::AssertionResult ConfirmToMessage();
  ::testing::AssertionResult AnswerMessage(Answer answer);

  XSession& x_;
  ConsoleLines& console_;
  XWindow dialog_ = 0;
  XWindow message_ = 0;
  DialogKind kind_ = DialogKind::Open;
  std::string open_title_ = "Open";
  std::string save_title_ = "Save As";
  std::string Title(DialogKind kind) const {
    return kind == DialogKind::Open ? open_title_ : save_title_;
  }
};

}  // namespace testing_support
