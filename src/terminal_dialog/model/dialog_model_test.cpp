#include "terminal_dialog/model/dialog_model.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/program_request.h"
#include "testing/temp_folder.h"

namespace terminal_dialog {
namespace {

using file_dialog::DialogKind;
using file_dialog::SubmitOutcome;
using testing_support::TempFolder;
using Kind = SubmitOutcome::Kind;
using std::chrono::milliseconds;

class TerminalModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"b.bas", "A.BAS", "both.bas", "file10.bas", "file2.bas", "notes.txt",
                             ".hidden.bas", "Zdir/x", "adir/x", "sub/inner.bas"}) {
      t.File(name);
    }
  }
  DialogModel Model(DialogKind kind = DialogKind::Open) {
    return DialogModel(testing_support::ProgramRequest(kind, t / ""));
  }
  std::string Selected(const DialogModel& model) {
    return std::string(model.browser().row(model.selected()).name);
  }
  TempFolder t;
  const Clock::time_point t0 = Clock::time_point{} + std::chrono::hours(1);
};

TEST_F(TerminalModelTest, SelectionMovesClampsAndJumpsByPrefix) {
  DialogModel model = Model();
  model.MoveSelection(-5);
  EXPECT_EQ(model.selected(), 0u);
  model.MoveSelection(100);
  EXPECT_EQ(model.selected(), model.browser().row_count() - 1);
  ASSERT_TRUE(model.JumpToPrefix("FI"));  // wraps round to the top
  EXPECT_EQ(Selected(model), "file2.bas");
  ASSERT_TRUE(model.JumpToPrefix("fi"));
  EXPECT_EQ(Selected(model), "file10.bas");
  EXPECT_FALSE(model.JumpToPrefix("nothing"));
  EXPECT_EQ(Selected(model), "file10.bas");
}

TEST_F(TerminalModelTest, GoingUpSelectsTheFolderComeFrom) {
  DialogModel model = Model();
  ASSERT_EQ(model.Submit("sub").kind, Kind::FolderOpened);
  EXPECT_EQ(model.browser().folder(), t / "sub/");
  ASSERT_TRUE(model.GoUp());
  EXPECT_EQ(model.browser().folder(), t / "");
  EXPECT_EQ(Selected(model), "sub");
  model.Select(0);
  EXPECT_EQ(model.ActivateSelected().kind, Kind::FolderOpened);  // ".."
  EXPECT_EQ(model.browser().folder(), std::filesystem::path(t.path()).parent_path().string() + "/");
}

TEST_F(TerminalModelTest, EnterOnTheListTakesTheSelectedRow) {
  DialogModel save = Model(DialogKind::Save);
  ASSERT_TRUE(save.JumpToPrefix("both.bas"));
  SubmitOutcome outcome = save.ActivateSelected();
  EXPECT_EQ(outcome.kind, Kind::AskOverwrite);
  EXPECT_EQ(outcome.path, t / "both.bas");
  EXPECT_EQ(save.Submit("").path, t / "both.bas");  // an empty field takes it too
  save.Select(0);                                   // ".." with an empty field: nothing happens
  EXPECT_EQ(save.Submit("").kind, Kind::Stay);
  EXPECT_EQ(save.browser().folder(), t / "");
  ASSERT_TRUE(save.JumpToPrefix("sub"));
  EXPECT_EQ(save.ActivateSelected().kind, Kind::FolderOpened);
  EXPECT_EQ(save.browser().folder(), t / "sub/");
}

// The selection names a row whatever changes the rows.
TEST_F(TerminalModelTest, SelectionStaysOnARowAsTheRowsChange) {
  DialogModel model = Model();
  model.SetFilterIndex(2);
  model.SetShowHidden(true);
  model.MoveSelection(100);
  EXPECT_EQ(Selected(model), "notes.txt");
  model.SetShowHidden(false);  // fewer rows: held on the last
  EXPECT_EQ(model.selected(), model.browser().row_count() - 1);
  ASSERT_TRUE(model.JumpToPrefix("file10"));
  EXPECT_EQ(model.Refresh(), "");  // the same folder: the same row
  EXPECT_EQ(Selected(model), "file10.bas");
  model.SetFilterIndex(7);  // no such type: nothing moves
  EXPECT_EQ(Selected(model), "file10.bas");
  model.SetFilterIndex(0);  // another filter starts at the top
  EXPECT_EQ(model.selected(), 0u);
  ASSERT_TRUE(model.JumpToPrefix("file"));
  EXPECT_EQ(model.Submit("*.txt").kind, Kind::FilterChanged);
  EXPECT_EQ(model.selected(), 0u);
  ASSERT_TRUE(model.JumpToPrefix("zdir"));
  EXPECT_EQ(model.Submit("missing").kind, Kind::Refused);  // a refusal leaves it
  EXPECT_EQ(Selected(model), "Zdir");
  EXPECT_EQ(model.Submit("adir").kind, Kind::FolderOpened);
  EXPECT_EQ(model.selected(), 0u);
}

TEST_F(TerminalModelTest, TypeAheadJoinsKeysWithinAPause) {
  DialogModel model = Model();
  const struct {
    const char* typed;
    milliseconds at;
    const char* selected;
  } steps[] = {
      {"f", milliseconds(0), "file2.bas"},
      {"i", milliseconds(100), "file2.bas"},  // "fi" still fits the row
      {"l", milliseconds(200), "file2.bas"},
      {"f", milliseconds(2000), "file10.bas"},  // after a pause: "f" again, the next one
      {"x", milliseconds(2100), "file10.bas"},  // neither "fx" nor "x": stays
      {"b", milliseconds(2200), "b.bas"},       // "xb" fits nothing: "b" alone
      {"o", milliseconds(2300), "both.bas"},    // "bo"
  };
  for (const auto& step : steps) {
    model.TypeAhead(step.typed, t0 + step.at);
    EXPECT_EQ(Selected(model), step.selected) << step.typed << " at " << step.at.count();
  }
}

TEST_F(TerminalModelTest, TwoClicksOnOneRowInAShortWhileAreADoubleClick) {
  DialogModel model = Model();
  EXPECT_FALSE(model.Click(3, t0));
  EXPECT_TRUE(model.Click(3, t0 + milliseconds(300)));
  EXPECT_FALSE(model.Click(3, t0 + milliseconds(500)));  // a third starts over
  EXPECT_FALSE(model.Click(4, t0 + milliseconds(600)));  // another row
  EXPECT_FALSE(model.Click(std::nullopt, t0 + milliseconds(700)));
  EXPECT_FALSE(model.Click(4, t0 + milliseconds(800)));   // not after a click elsewhere
  EXPECT_FALSE(model.Click(4, t0 + milliseconds(1300)));  // too slow
}

TEST_F(TerminalModelTest, TheFolderIsWatchedOnceASecond) {
  DialogModel model = Model();
  EXPECT_TRUE(model.FolderWatchDue(t0));
  EXPECT_FALSE(model.FolderWatchDue(t0 + milliseconds(999)));
  EXPECT_TRUE(model.FolderWatchDue(t0 + milliseconds(1000)));
}

TEST_F(TerminalModelTest, TheFieldStartsWithTheNameHandedInSelected) {
  DialogModel model(testing_support::ProgramRequest(DialogKind::Open, "", t / "sub/x.bas"));
  EXPECT_EQ(model.browser().folder(), t / "sub/");
  EXPECT_EQ(model.field.text(), "x.bas");
  EXPECT_TRUE(model.field.all_selected());
}

}  // namespace
}  // namespace terminal_dialog
