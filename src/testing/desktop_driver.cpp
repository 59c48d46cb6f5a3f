#include "testing/desktop_driver.h"

#include <chrono>

#include "testing/chooser_state.h"

namespace testing_support {
namespace {

// Where GTK 3 puts the type list in both dialogs: over the buttons, at the right.
constexpr int kTypeListFromRight = 30;
constexpr int kTypeListFromBottom = 70;

using chooser_state::kFocus;
using chooser_state::kFolder;
using chooser_state::kNameField;
using chooser_state::kText;

}  // namespace

testing::AssertionResult DesktopDriver::Play(const Step& step) {
  switch (step.kind) {
    case Step::Kind::Line:
      return console_.Send(step.text + "\r");
    case Step::Kind::EndInput:
      return console_.Send("\x04");
    case Step::Kind::Dialog:
      return ShowsDialog(step.dialog);
    case Step::Kind::TypeName:
      return TypeName(step.text);
    case Step::Kind::ChooseType:
      return ChooseType(step.number);
    case Step::Kind::Confirm:
      return Close("Return");
    case Step::Kind::Cancel:
      return Close("Escape");
    case Step::Kind::EnterFolder:
      return EnterFolder(step.text);
    case Step::Kind::ConfirmToMessage:
      return ConfirmToMessage();
    case Step::Kind::AnswerMessage:
      return AnswerMessage(step.answer);
  }
  return testing::AssertionFailure() << "unknown step";
}

testing::AssertionResult DesktopDriver::ShowsDialog(DialogKind kind) {
  XWindow shown = 0;
  testing::AssertionResult found = x_.WaitWindow(Title(kind), shown);
  if (!found) return found;
  // A dialog that was not closed must be the same one still, not a new one.
  if (dialog_ != 0 && shown != dialog_) {
    return testing::AssertionFailure() << "the " << Title(kind) << " dialog was replaced";
  }
  dialog_ = shown;
  kind_ = kind;
  // GTK reaches its first folder a moment after the window shows.
  testing::AssertionResult arrived = x_.WaitProperty(
      dialog_, kFolder, [](const std::string& folder) { return !folder.empty(); },
      "the " + Title(kind) + " dialog to reach its folder");
  if (!arrived) return arrived;
  return x_.WaitSettled(dialog_);
}

bool DesktopDriver::NameFieldHasKeyboard() {
  return x_.TextProperty(dialog_, kFocus) == kNameField;
}

// The field holds the name before anything goes on: a Return
// that comes too soon after the typing is lost.
testing::AssertionResult DesktopDriver::TypeName(const std::string& name) {
  x_.Focus(dialog_);
  // Typed anywhere else a name starts a search. Ctrl-L opens Open's location
  // field but closes it when it has the keyboard; in Save it goes to the name.
  if (!NameFieldHasKeyboard()) {
    x_.Keys({"ctrl+l"});
    testing::AssertionResult field = x_.WaitProperty(
        dialog_, kFocus, [](const std::string& focus) { return focus == kNameField; },
        "the name field to take the keyboard");
    if (!field) return field;
  }
  x_.Keys({"ctrl+a"});
  x_.Type(name);
  testing::AssertionResult typed = x_.WaitProperty(
      dialog_, kText, [&](const std::string& text) { return text == name; },
      "the name field to hold '" + name + "'");
  if (!typed) return typed;
  return x_.WaitSettled(dialog_);
}

testing::AssertionResult DesktopDriver::ChooseType(int number) {
  x_.Wheel(dialog_, kTypeListFromRight, kTypeListFromBottom, false, 5);
  if (number > 1) x_.Wheel(dialog_, kTypeListFromRight, kTypeListFromBottom, true, number - 1);
  return x_.WaitSettled(dialog_);
}

// GTK looks the name up, closes Open's location field and moves, each in a
// later turn of its loop: a name typed before the move ends would go to a
// search or be taken in the old folder.
testing::AssertionResult DesktopDriver::EnterFolder(const std::string& folder) {
  const std::string before = x_.TextProperty(dialog_, kFolder);
  testing::AssertionResult typed = TypeName(folder);
  if (!typed) return typed;
  x_.Keys({"Return"});
  testing::AssertionResult moved = x_.WaitProperty(
      dialog_, kFolder, [&](const std::string& now) { return !now.empty() && now != before; },
      "the dialog to leave " + before + " for " + folder);
  if (!moved) return moved;
  return x_.WaitSettled(dialog_);
}

testing::AssertionResult DesktopDriver::Close(const std::string& key) {
  x_.Focus(dialog_);
  // In Open the first Escape only closes the location field.
  if (key == "Escape" && kind_ == DialogKind::Open && NameFieldHasKeyboard()) {
    x_.Keys({key});
    testing::AssertionResult left = x_.WaitProperty(
        dialog_, kFocus, [](const std::string& focus) { return focus != kNameField; },
        "the location field to close");
    if (!left) return left;
  }
  x_.Keys({key});
  testing::AssertionResult gone = key == "Return" ? ReturnAgainUntilGone() : x_.WaitGone(dialog_);
  dialog_ = 0;
  return gone;
}

// Now and then GTK does nothing with a Return soon after a name is typed,
// more on a loaded machine, and says so nowhere: Return again while the
// dialog stays with nothing over it. One that did something shows within
// the pause, far above its usual time.
testing::AssertionResult DesktopDriver::ReturnAgainUntilGone() {
  constexpr std::chrono::milliseconds kPause{2000};
  const auto end = std::chrono::steady_clock::now() + kXDeadline;
  while (std::chrono::steady_clock::now() < end) {
    if (x_.WaitGone(dialog_, kPause)) return testing::AssertionSuccess();
    for (XWindow window : x_.VisibleWindows()) {
      if (x_.Owner(window) == dialog_)
        return x_.WaitGone(dialog_);  // a message: not ours to answer
    }
    // To the window with the keyboard, still the dialog: focusing it could
    // fail on one that went meanwhile.
    x_.Keys({"Return"});
  }
  return x_.WaitGone(dialog_);
}

testing::AssertionResult DesktopDriver::ConfirmToMessage() {
  x_.Focus(dialog_);
  x_.Keys({"Return"});
  return x_.WaitOwnedWindow(dialog_, message_);
}

testing::AssertionResult DesktopDriver::AnswerMessage(Answer answer) {
  x_.Focus(message_);
  // The replace question's buttons are GTK's chooser's: Cancel and Replace.
  x_.Keys({answer == Answer::Yes ? "alt+r" : answer == Answer::No ? "alt+c" : "Return"});
  testing::AssertionResult gone = x_.WaitGone(message_);
  message_ = 0;
  if (!gone || answer != Answer::Yes) return gone;
  gone = x_.WaitGone(dialog_);
  dialog_ = 0;
  return gone;
}

}  // namespace testing_support
