// Plays the scenario table's abstract steps on GTK's file chooser through
// the chooser-state module's orders and reports (ChooserChannel): on
// Wayland, where nothing types into a window from outside. Every dialog it
// sees must run on the display type it is given.
#pragma once

#include <string>

#include "testing/chooser_channel.h"
#include "testing/program_scenarios.h"
#include "testing/scenario_pty_run.h"

namespace testing_support {

// One line of the module's state (its "ask" answer).
struct ChooserView {
  std::string chooser = "0";  // "0": none shown
  std::string display;
  std::string title;
  std::string folder;
  std::string focus;
  std::string text;
  bool busy = false;
  std::string message;  // the title of a message over it
  std::string owner;    // the chooser that message belongs to
  bool operator==(const ChooserView&) const = default;
};

// A state line's fields; false for a line that is not one.
bool ParseChooserView(const std::string& line, ChooserView& view);

class ChannelDriver : public ScenarioDriver {
 public:
  ChannelDriver(ChooserChannel& channel, ConsoleLines& console, std::string display_type)
      : channel_(channel), console_(console), display_type_(std::move(display_type)) {}

  ::testing::AssertionResult Play(const Step& step) override;

 private:
  // The module's state once it has done every order before; a chooser gone
  // with its process reads as none shown.
  ::testing::AssertionResult Ask(ChooserView& view);
  ::testing::AssertionResult WaitView(const std::function<bool(const ChooserView&)>& wanted,
                                      const std::string& what, ChooserView* last = nullptr);
  // Until two looks a moment apart see the same, not busy.
  ::testing::AssertionResult WaitSettled();
  ::testing::AssertionResult Order(const std::string& order);
  // Return, again while nothing came of it, until wanted holds.
  ::testing::AssertionResult AcceptUntil(const std::function<bool(const ChooserView&)>& wanted,
                                         const std::string& what);

  ::testing::AssertionResult ShowsDialog(DialogKind kind);
  ::testing::AssertionResult TypeName(const std::string& name);
  ::testing::AssertionResult EnterFolder(const std::string& folder);
  ::testing::AssertionResult Close(const std::string& order);
  ::testing::AssertionResult ConfirmToMessage();
  ::testing::AssertionResult AnswerMessage(Answer answer);

  ChooserChannel& channel_;
  ConsoleLines& console_;
  std::string display_type_;
  std::string dialog_ = "0";
  DialogKind kind_ = DialogKind::Open;
  int asked_ = 0;
};

}  // namespace testing_support
