// The terminal dialog's model while the disk has not answered: it awaits one
// question at a time, says so on the message line once the wait is long,
// takes keys meanwhile, and drops what nobody wants any more. A file system
// that does not answer is one whose threads are all held.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <thread>

#include "terminal_dialog/model/dialog_model.h"
#include "testing/awaited_answer.h"
#include "testing/disk_looks.h"
#include "testing/held_file_system.h"
#include "testing/program_request.h"
#include "testing/temp_folder.h"

namespace terminal_dialog {
namespace {

using namespace std::chrono_literals;
using file_dialog::DialogKind;
using file_dialog::LookUps;
using file_dialog::SubmitOutcome;
using testing_support::DeliverFor;
using testing_support::HeldFileSystem;
using testing_support::Settle;
using testing_support::TempFolder;
using Kind = SubmitOutcome::Kind;

class AwaitedModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.File("a.bas");
    t.File("sub/inner.bas");
  }
  DialogModel Model(DialogKind kind = DialogKind::Open) {
    file_dialog::FolderReading reading;
    reading.look_ups = &look_ups;
    return DialogModel(testing_support::ProgramRequest(kind, t.path()), reading);
  }
  void Keep(DialogModel& model) {
    model.OnAnswer([this](const SubmitOutcome& outcome, bool typed) {
      answers.push_back(outcome);
      typed_still.push_back(typed);
    });
  }

  TempFolder t;
  LookUps look_ups;
  std::vector<SubmitOutcome> answers;
  std::vector<bool> typed_still;
};

TEST_F(AwaitedModelTest, ANameAwaitedIsSaidAfterAWhileAndEscStopsIt) {
  DialogModel model = Model();
  Keep(model);
  HeldFileSystem held(look_ups, t.path(), LookUps::Kind::LookUp);
  ASSERT_TRUE(held.held());
  model.PutInField("a");
  EXPECT_EQ(model.PressOk().kind, Kind::Stay);
  ASSERT_TRUE(model.awaiting());
  EXPECT_FALSE(model.ShowAwaited()) << "a quick answer comes unseen";
  EXPECT_EQ(model.message(), "");
  std::this_thread::sleep_for(350ms);
  EXPECT_TRUE(model.ShowAwaited());
  EXPECT_EQ(model.message(), "Looking up " + t / "a...");
  EXPECT_FALSE(model.ShowAwaited()) << "said once";
  std::this_thread::sleep_for(LookUps::kNoAnswerAfter);
  EXPECT_TRUE(model.ShowAwaited());
  EXPECT_EQ(model.message(), t / "a does not answer.");
  // The keys go on meanwhile.
  model.EditLine(&LineEdit::End);
  model.TypeInLine("b");
  EXPECT_EQ(model.field().text(), "ab");
  model.AbandonAwaited();
  EXPECT_FALSE(model.awaiting());
  EXPECT_EQ(model.message(), "");
  held.Release();
  DeliverFor(look_ups, 100ms);
  EXPECT_TRUE(answers.empty());
}

TEST_F(AwaitedModelTest, AnotherEnterReplacesTheQuestionAndTheAnswerSaysIfTheFieldChanged) {
  DialogModel model = Model();
  Keep(model);
  std::optional<HeldFileSystem> held;
  held.emplace(look_ups, t.path(), LookUps::Kind::LookUp);
  ASSERT_TRUE(held->held());
  model.PutInField("missing");
  model.PressOk();
  model.PutInField("a");
  model.PressOk();
  held.reset();
  ASSERT_TRUE(Settle(model));
  DeliverFor(look_ups, 50ms);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].kind, Kind::Confirmed);
  EXPECT_EQ(answers[0].path, t / "a.bas");
  EXPECT_TRUE(typed_still[0]);
  // Typed over meanwhile: the answer says so, for the field to stay as it is.
  held.emplace(look_ups, t.path(), LookUps::Kind::LookUp);
  ASSERT_TRUE(held->held());
  model.PutInField("sub");
  model.PressOk();
  model.EditLine(&LineEdit::End);
  model.TypeInLine("x");
  held.reset();
  ASSERT_TRUE(Settle(model));
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].kind, Kind::FolderOpened);
  EXPECT_FALSE(typed_still[1]);
  EXPECT_EQ(model.browser().folder(), t / "sub/");
}

TEST_F(AwaitedModelTest, TabIntoAFolderThatHangsLetsTypingGoOnAndDropsAStaleAnswer) {
  DialogModel model = Model();
  std::optional<HeldFileSystem> held;
  held.emplace(look_ups, t.path(), LookUps::Kind::Read);
  ASSERT_TRUE(held->held());
  model.PutInField("sub/in");
  model.EditLine(&LineEdit::End);
  EXPECT_TRUE(model.CompleteField());
  EXPECT_TRUE(model.awaiting());
  model.TypeInLine("n");  // the field changed: the answer is for a text gone
  held.reset();
  ASSERT_TRUE(Settle(model));
  EXPECT_EQ(model.field().text(), "sub/inn");
  model.EditLine(&LineEdit::Backspace);
  EXPECT_TRUE(model.CompleteField());
  ASSERT_TRUE(Settle(model));
  EXPECT_EQ(model.field().text(), "sub/inner.bas");
}

TEST_F(AwaitedModelTest, ReadingAgainAndANewFolderReturnAtOnceAndAnswerLater) {
  t.Folder("gone");
  DialogModel model = Model(DialogKind::Save);
  Keep(model);
  model.PutInField("gone");
  ASSERT_EQ(testing_support::Answered(model, model.PressOk()).kind, Kind::FolderOpened);
  Keep(model);
  std::filesystem::remove(t / "gone");
  std::optional<HeldFileSystem> held;
  held.emplace(look_ups, t.path(), LookUps::Kind::LookUp);
  ASSERT_TRUE(held->held());
  model.Refresh();
  EXPECT_TRUE(model.awaiting());
  EXPECT_EQ(model.browser().folder(), t / "gone/");
  held.reset();
  ASSERT_TRUE(Settle(model));
  EXPECT_EQ(model.browser().folder(), t / "");
  EXPECT_EQ(model.message(), t / "gone/" + " no longer exists.");

  model.StartNewFolder();
  model.TypeInLine("fresh");
  held.emplace(look_ups, t.path(), LookUps::Kind::LookUp);
  ASSERT_TRUE(held->held());
  EXPECT_EQ(model.MakeFolder().kind, Kind::Stay);
  EXPECT_EQ(model.overlay().kind, Overlay::Kind::Input);
  EXPECT_FALSE(std::filesystem::exists(t / "fresh"));
  held.reset();
  ASSERT_TRUE(Settle(model));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].kind, Kind::FolderOpened);
  EXPECT_EQ(model.overlay().kind, Overlay::Kind::None);
  EXPECT_EQ(model.browser().folder(), t / "fresh/");
}

// A place in Look in, Back and Forward name folders by their form: nothing
// is looked up for them, and opening one only starts its read.
TEST_F(AwaitedModelTest, APlaceChosenOrAStepBackLooksNothingUp) {
  DialogModel model = Model();
  model.PutInField("sub/");
  ASSERT_EQ(model.PressOk().kind, Kind::FolderOpened);
  testing_support::DiskLooks looks;
  model.OpenPlaces();
  const Choice places = model.overlay().choice;
  ASSERT_GE(places.marked, 1u);
  model.SelectChoiceLine(places.marked - 1);  // the parent
  EXPECT_EQ(model.Choose().kind, Kind::FolderOpened);
  EXPECT_EQ(model.browser().folder(), t / "");
  EXPECT_TRUE(model.Back());
  EXPECT_TRUE(model.Forward());
  EXPECT_FALSE(model.awaiting());
  EXPECT_EQ(looks.looks(), std::vector<std::string>{});
}

}  // namespace
}  // namespace terminal_dialog
