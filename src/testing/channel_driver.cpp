#include "testing/channel_driver.h"

#include <chrono>
#include <sstream>
#include <thread>

#include "testing/chooser_state.h"
#include "testing/x_session.h"

namespace testing_support {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string Title(DialogKind kind) { return kind == DialogKind::Open ? "Open" : "Save As"; }

}  // namespace

bool ParseChooserView(const std::string& line, ChooserView& view) {
  std::istringstream fields(line);
  std::string field;
  if (!std::getline(fields, field, '\t') || !field.starts_with("state ")) return false;
  view = ChooserView{};
  while (std::getline(fields, field, '\t')) {
    const std::size_t blank = field.find(' ');
    const std::string name = field.substr(0, blank);
    const std::string value = blank == std::string::npos ? "" : field.substr(blank + 1);
    if (name == "chooser") view.chooser = value;
    if (name == "display") view.display = value;
    if (name == "title") view.title = value;
    if (name == "folder") view.folder = value;
    if (name == "focus") view.focus = value;
    if (name == "text") view.text = value;
    if (name == "busy") view.busy = value == "1";
    if (name == "message") view.message = value;
    if (name == "owner") view.owner = value;
  }
  return true;
}

testing::AssertionResult ChannelDriver::Play(const Step& step) {
  switch (step.kind) {
    case Step::Kind::Line:
      return console_.Send(step.text + "\r");
    case Step::Kind::EndInput:
      return console_.Send("\x04");
    case Step::Kind::Dialog:
      return ShowsDialog(step.dialog);
    case Step::Kind::TypeName:
      return TypeName(step.text);
    case Step::Kind::ChooseType: {
      testing::AssertionResult ordered = Order("filter " + std::to_string(step.number));
      return ordered ? WaitSettled() : ordered;
    }
    case Step::Kind::Confirm:
      return Close("accept");
    case Step::Kind::Cancel:
      return Close("cancel");
    case Step::Kind::EnterFolder:
      return EnterFolder(step.text);
    case Step::Kind::ConfirmToMessage:
      return ConfirmToMessage();
    case Step::Kind::AnswerMessage:
      return AnswerMessage(step.answer);
  }
  return testing::AssertionFailure() << "unknown step";
}

testing::AssertionResult ChannelDriver::Order(const std::string& order) {
  return channel_.Order(order);
}

testing::AssertionResult ChannelDriver::Ask(ChooserView& view) {
  const std::string mark = "state " + std::to_string(++asked_) + "\t";
  if (!channel_.Order("ask " + std::to_string(asked_))) {
    view = ChooserView{};  // no dialog's process listens
    return testing::AssertionSuccess();
  }
  const auto end = Clock::now() + kXDeadline;
  while (Clock::now() < end) {
    const std::string report = channel_.Report();
    const std::size_t at = report.find(mark);
    const std::size_t line_end = at == std::string::npos ? at : report.find('\n', at);
    if (line_end != std::string::npos) {
      ParseChooserView(report.substr(at, line_end - at), view);
      return testing::AssertionSuccess();
    }
    // The process that took the question may have ended before it answered.
    if (!channel_.Listening()) {
      view = ChooserView{};
      return testing::AssertionSuccess();
    }
    std::this_thread::sleep_for(30ms);
  }
  return testing::AssertionFailure() << "no answer to " << mark << "; the report:\n"
                                     << channel_.Report();
}

testing::AssertionResult ChannelDriver::WaitView(
    const std::function<bool(const ChooserView&)>& wanted, const std::string& what,
    ChooserView* last) {
  ChooserView view;
  const auto end = Clock::now() + kXDeadline;
  while (Clock::now() < end) {
    testing::AssertionResult asked = Ask(view);
    if (!asked) return asked;
    if (last != nullptr) *last = view;
    if (wanted(view)) return testing::AssertionSuccess();
    std::this_thread::sleep_for(30ms);
  }
  return testing::AssertionFailure() << "timed out waiting for " << what << "; the report:\n"
                                     << channel_.Report();
}

testing::AssertionResult ChannelDriver::WaitSettled() {
  ChooserView before;
  return WaitView(
      [&](const ChooserView& view) {
        const bool same = view == before && !view.busy;
        before = view;
        if (!same) std::this_thread::sleep_for(100ms);
        return same;
      },
      "the dialog to settle");
}

// Now and then GTK does nothing with a Return soon after a name is set,
// more on a loaded machine: the chooser gives no response at all, and says
// so nowhere. A Return that did
// something shows within the pause, far above its usual time.
testing::AssertionResult ChannelDriver::AcceptUntil(
    const std::function<bool(const ChooserView&)>& wanted, const std::string& what) {
  constexpr auto kPause = 2s;
  ChooserView before;
  testing::AssertionResult asked = Ask(before);
  if (!asked) return asked;
  const auto end = Clock::now() + kXDeadline;
  while (Clock::now() < end) {
    testing::AssertionResult ordered = Order("accept");
    if (!ordered) return ordered;
    ChooserView view;
    const auto pause_end = Clock::now() + kPause;
    while (Clock::now() < pause_end) {
      testing::AssertionResult looked = Ask(view);
      if (!looked) return looked;
      if (wanted(view)) return testing::AssertionSuccess();
      std::this_thread::sleep_for(30ms);
    }
    if (!(view == before)) break;  // something came of it, only not what was wanted
  }
  return WaitView(wanted, what);
}

testing::AssertionResult ChannelDriver::ShowsDialog(DialogKind kind) {
  ChooserView view;
  testing::AssertionResult shown = WaitView(
      [&](const ChooserView& now) {
        return now.chooser != "0" && now.title == Title(kind) && now.message.empty() &&
               !now.folder.empty();
      },
      "the " + Title(kind) + " dialog to show in its folder", &view);
  if (!shown) return shown;
  if (view.display != display_type_) {
    return testing::AssertionFailure()
           << "GTK runs on " << view.display << ", not " << display_type_;
  }
  // A dialog that was not closed must be the same one still, not a new one.
  if (dialog_ != "0" && view.chooser != dialog_) {
    return testing::AssertionFailure() << "the " << Title(kind) << " dialog was replaced";
  }
  dialog_ = view.chooser;
  kind_ = kind;
  return WaitSettled();
}

testing::AssertionResult ChannelDriver::TypeName(const std::string& name) {
  testing::AssertionResult ordered = Order("type " + name);
  if (!ordered) return ordered;
  testing::AssertionResult typed = WaitView(
      [&](const ChooserView& view) {
        return view.focus == chooser_state::kNameField && view.text == name;
      },
      "the name field to hold '" + name + "'");
  return typed ? WaitSettled() : typed;
}

// GTK looks the name up and moves in later turns of its loop: a name typed
// before the move ends would be taken in the old folder.
testing::AssertionResult ChannelDriver::EnterFolder(const std::string& folder) {
  ChooserView before;
  testing::AssertionResult asked = Ask(before);
  if (!asked) return asked;
  testing::AssertionResult typed = TypeName(folder);
  if (!typed) return typed;
  testing::AssertionResult moved = AcceptUntil(
      [&](const ChooserView& view) { return !view.folder.empty() && view.folder != before.folder; },
      "the dialog to leave " + before.folder + " for " + folder);
  return moved ? WaitSettled() : moved;
}

testing::AssertionResult ChannelDriver::Close(const std::string& order) {
  auto gone_now = [&](const ChooserView& view) { return view.chooser != dialog_; };
  const std::string what = "the " + Title(kind_) + " dialog to close";
  testing::AssertionResult gone = testing::AssertionSuccess();
  if (order == "accept") {
    gone = AcceptUntil(gone_now, what);
  } else {
    gone = Order(order);
    if (gone) gone = WaitView(gone_now, what);
  }
  dialog_ = "0";
  return gone;
}

testing::AssertionResult ChannelDriver::ConfirmToMessage() {
  testing::AssertionResult shown = AcceptUntil(
      [&](const ChooserView& view) { return !view.message.empty() && view.owner == dialog_; },
      "a message over the " + Title(kind_) + " dialog");
  return shown ? WaitSettled() : shown;
}

testing::AssertionResult ChannelDriver::AnswerMessage(Answer answer) {
  testing::AssertionResult ordered = Order(answer == Answer::Yes  ? "message accept"
                                           : answer == Answer::No ? "message cancel"
                                                                  : "message default");
  if (!ordered) return ordered;
  testing::AssertionResult gone = WaitView(
      [&](const ChooserView& view) {
        return view.message.empty() && (answer != Answer::Yes || view.chooser != dialog_);
      },
      "the message to close");
  if (answer == Answer::Yes) dialog_ = "0";
  return gone;
}

}  // namespace testing_support
