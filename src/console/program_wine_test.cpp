// The scenario table against build/win32/filedlg.exe under Wine, its real
// dialogs driven through the X display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "testing/program_scenarios.h"
#include "testing/wine_session.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

std::string Title(DialogKind kind) { return kind == DialogKind::Open ? "Open" : "Save As"; }

// Plays the abstract steps on the real dialogs with the keyboard.
class WineDriver {
 public:
  WineDriver(WineSession& session, const PathForm& form) : session_(session), form_(form) {}

  void Play(const Step& step) {
    switch (step.kind) {
      case Step::Kind::Line:
        return session_.SendLine(step.text);
      case Step::Kind::EndInput:
        return session_.EndInput();
      case Step::Kind::Dialog:
        return ShowsDialog(step.dialog);
      case Step::Kind::TypeName:
        return TypeName(PlatformText(step.text, form_));
      case Step::Kind::ChooseType:
        return ChooseType(step.number);
      case Step::Kind::Confirm:
        return Close("Return", "the dialog after Enter");
      case Step::Kind::Cancel:
        return Close("Escape", "the dialog after Escape");
      case Step::Kind::EnterFolder:
        TypeName(PlatformText(step.text, form_));
        return session_.Keys({"Return"});
      case Step::Kind::ConfirmToMessage:
        return ConfirmToMessage(step.message);
      case Step::Kind::AnswerMessage:
        return AnswerMessage(step.answer);
    }
  }

 private:
  void ShowsDialog(DialogKind kind) {
    WindowId shown = session_.WaitWindow(Title(kind));
    // A dialog that was not closed must be the same one still, not a new one.
    if (dialog_ != 0) {
      EXPECT_EQ(shown, dialog_) << "the " << Title(kind) << " dialog was replaced";
    }
    dialog_ = shown;
    EXPECT_EQ(session_.Owner(dialog_), session_.ConsoleWindow())
        << "owner of the " << Title(kind) << " dialog (0: none)";
    kind_ = kind;
  }

  void TypeName(const std::string& name) {
    session_.Focus(dialog_);
    session_.Keys({"alt+n", "End", "shift+Home", "BackSpace"});
    session_.Type(name);
  }

  void ChooseType(int number) {
    session_.Focus(dialog_);
    std::vector<std::string> keys = {"alt+t", "Home"};
    for (int i = 1; i < number; ++i) keys.push_back("Down");
    session_.Keys(keys);
  }

  void Close(const std::string& key, const std::string& what) {
    // Taken last, so that it shows what is being confirmed.
    session_.Screenshot(dialog_, kind_ == DialogKind::Open ? "open-dialog" : "save-as-dialog");
    session_.Focus(dialog_);
    session_.Keys({key});
    session_.WaitGone(dialog_, what);
    dialog_ = 0;
  }

  void ConfirmToMessage(MessageKind kind) {
    session_.Focus(dialog_);
    session_.Keys({"Return"});
    message_ = session_.WaitMessageBox(dialog_);
    message_kind_ = kind;
  }

  void AnswerMessage(Answer answer) {
    session_.Screenshot(message_, message_kind_ == MessageKind::Replace ? "replace-question"
                                                                        : "missing-file-message");
    session_.Focus(message_);
    session_.Keys({answer == Answer::Yes ? "y" : answer == Answer::No ? "n" : "Return"});
    session_.WaitGone(message_, "the message box after its answer");
    message_ = 0;
    if (answer == Answer::Yes) {
      session_.WaitGone(dialog_, "the dialog after Yes");
      dialog_ = 0;
    }
  }

  WineSession& session_;
  const PathForm& form_;
  WindowId dialog_ = 0;
  WindowId message_ = 0;
  DialogKind kind_ = DialogKind::Open;
  MessageKind message_kind_ = MessageKind::MissingFile;
};

void MakeFiles(const std::string& work, const Scenario& scenario) {
  fs::remove_all(work);
  fs::remove_all(work + ".io");
  fs::create_directories(work);
  for (const std::string& file : scenario.files) {
    if (file.ends_with('/')) {
      fs::create_directories(work + "/" + file);
    } else {
      std::ofstream(work + "/" + file) << "10 PRINT \"HELLO\"\r\n";
    }
  }
}

ProgramOutput OutputOf(OutputTarget target) {
  switch (target) {
    case OutputTarget::Full:
      return ProgramOutput::Full;
    case OutputTarget::Closed:
      return ProgramOutput::Closed;
    default:
      return ProgramOutput::File;
  }
}

class WineScenarioTest : public testing::TestWithParam<Scenario> {};

TEST_P(WineScenarioTest, GivesTheExactOutput) {
  const Scenario& scenario = GetParam();
  WinePlace place = LoadWinePlace(FILEDLG_WINE_DIR);
  if (!place.skipped.empty()) GTEST_SKIP() << "skipped: Wine suite: " << place.skipped;
  ASSERT_GE(place.display, 0) << "the Wine setup did not finish; see " << place.dir;
  const std::string exe = FILEDLG_WIN32_EXE;
  ASSERT_TRUE(fs::exists(exe)) << exe << " is missing: cmake --build --preset win32";

  const std::string work = place.dir + "/runs/" + scenario.name;
  const PathForm form{'\\', WindowsPath(work), WindowsPath(fs::path(exe).parent_path())};
  MakeFiles(work, scenario);
  WineRun run{exe, {}, work, scenario.console_window, OutputOf(scenario.target)};
  for (const std::string& item : scenario.arguments)
    run.arguments.push_back(PlatformText(item, form));

  WineSession session(place, run);
  WineDriver driver(session, form);
  try {
    for (const Step& step : scenario.steps) driver.Play(step);
  } catch (const std::exception& e) {
    FAIL() << e.what() << "\noutput so far:\n" << Visible(session.Output());
  }
  EXPECT_EQ(session.WaitExit(), scenario.exit_status);
  EXPECT_TRUE(MatchesExpected(scenario.output, session.Output(), form))
      << "expected:\n"
      << Visible(PlatformText(scenario.output, form)) << "\nactual:\n"
      << Visible(session.Output());
  if (!scenario.errors.empty()) {
    EXPECT_TRUE(MatchesExpected(scenario.errors, session.Errors(), form))
        << "expected on standard error:\n"
        << Visible(PlatformText(scenario.errors, form)) << "\nactual:\n"
        << Visible(session.Errors());
  }
}

INSTANTIATE_TEST_SUITE_P(Wine, WineScenarioTest, testing::ValuesIn(ProgramScenarios()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace testing_support
