#include "terminal_dialog/model/dialog_model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/awaited_answer.h"
#include "testing/program_request.h"
#include "testing/temp_folder.h"

namespace terminal_dialog {
namespace {

using testing_support::Answered;
using testing_support::Settle;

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
  ASSERT_EQ(Answered(model, model.Submit("sub")).kind, Kind::FolderOpened);
  EXPECT_EQ(model.browser().folder(), t / "sub/");
  ASSERT_TRUE(model.GoUp());
  EXPECT_EQ(model.browser().folder(), t / "");
  EXPECT_EQ(Selected(model), "sub");
  model.Select(0);
  EXPECT_EQ(Answered(model, model.ActivateSelected()).kind, Kind::FolderOpened);  // ".."
  EXPECT_EQ(model.browser().folder(), std::filesystem::path(t.path()).parent_path().string() + "/");
}

// Enter in the field, or Save pressed, acts on the field alone; an empty
// one does nothing, whatever the list has selected, unless the list has the
// focus.
TEST_F(TerminalModelTest, OnlyTheListTakesItsSelectedRowForAnEmptyField) {
  const struct {
    Focus focus;
    const char* selected;
    const char* field;
    Kind outcome;
    std::string path;  // the file asked about, or the folder opened
  } cases[] = {
      {Focus::Field, "both.bas", "", Kind::Stay, ""},
      {Focus::Types, "both.bas", "", Kind::Stay, ""},
      {Focus::Ok, "both.bas", "", Kind::Stay, ""},
      {Focus::Field, "sub", "", Kind::Stay, ""},
      {Focus::Field, "..", "", Kind::Stay, ""},
      {Focus::List, "both.bas", "", Kind::AskOverwrite, t / "both.bas"},
      {Focus::List, "sub", "", Kind::FolderOpened, t / "sub/"},
      {Focus::List, "..", "", Kind::FolderOpened,
       std::filesystem::path(t.path()).parent_path().string() + "/"},
      {Focus::Field, "both.bas", "b", Kind::AskOverwrite, t / "b.bas"},
      {Focus::List, "sub", "b", Kind::AskOverwrite, t / "b.bas"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.selected) + " | " + c.field);
    DialogModel save = Model(DialogKind::Save);
    if (std::string_view(c.selected) == "..") {
      save.Select(0);
    } else {
      ASSERT_TRUE(save.JumpToPrefix(c.selected));
    }
    save.SetFocus(c.focus);
    save.PutInField(c.field);
    const SubmitOutcome outcome = Answered(save, save.PressOk());
    EXPECT_EQ(outcome.kind, c.outcome);
    if (c.outcome == Kind::FolderOpened) {
      EXPECT_EQ(save.browser().folder(), c.path);
    } else {
      EXPECT_EQ(outcome.path, c.path);
      EXPECT_EQ(save.browser().folder(), t / "");
    }
  }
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
  model.Refresh();
  ASSERT_TRUE(Settle(model));
  EXPECT_EQ(model.message(), "");  // the same folder: the same row
  EXPECT_EQ(Selected(model), "file10.bas");
  model.SetFilterIndex(7);  // no such type: nothing moves
  EXPECT_EQ(Selected(model), "file10.bas");
  model.SetFilterIndex(0);  // another filter starts at the top
  EXPECT_EQ(model.selected(), 0u);
  ASSERT_TRUE(model.JumpToPrefix("file"));
  EXPECT_EQ(Answered(model, model.Submit("*.txt")).kind, Kind::FilterChanged);
  EXPECT_EQ(model.selected(), 0u);
  ASSERT_TRUE(model.JumpToPrefix("zdir"));
  EXPECT_EQ(Answered(model, model.Submit("missing")).kind, Kind::Refused);  // a refusal leaves it
  EXPECT_EQ(Selected(model), "Zdir");
  EXPECT_EQ(Answered(model, model.Submit("adir")).kind, Kind::FolderOpened);
  EXPECT_EQ(model.selected(), 0u);
}

// Memory ran out outside the read: the rows go, the view is back at the
// top following the selection, the message names the folder, and other
// folders still open.
TEST_F(TerminalModelTest, RunningOutOfMemoryGivesUpTheRowsAndSaysWhy) {
  for (int i = 0; i < 30; ++i) t.File("more" + std::to_string(i) + ".bas");
  DialogModel model = Model();
  ASSERT_GT(model.browser().row_count(), 30u);
  model.MoveSelection(20);
  model.Scroll(12, 5);
  ASSERT_EQ(model.top(), 12u);
  ASSERT_FALSE(model.view_follows_selection());
  model.OutOfMemory();
  ASSERT_EQ(model.browser().row_count(), 1u);
  EXPECT_EQ(model.browser().row(0).name, "..");
  EXPECT_EQ(model.selected(), 0u);
  EXPECT_EQ(model.top(), 0u);
  EXPECT_TRUE(model.view_follows_selection());
  EXPECT_EQ(model.message(), t / "" + ": too many names to list in the memory there is.");
  ASSERT_EQ(Answered(model, model.Submit("sub")).kind, Kind::FolderOpened);
  EXPECT_EQ(model.browser().folder(), t / "sub/");
  ASSERT_EQ(model.browser().row_count(), 2u);
  EXPECT_EQ(model.browser().row(1).name, "inner.bas");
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

// Tab completes; with nothing left to complete it names the several names
// that fit, once, and then lets the focus move on.
TEST_F(TerminalModelTest, TabCompletesThenNamesWhatFits) {
  const struct {
    const char* typed;
    std::vector<std::string> fields;  // after each Tab that does something
    std::string message;              // on the message line at the end
  } cases[] = {
      {"fi", {"file", "file"}, "2 names start with file: file2.bas, file10.bas"},
      {"b", {"b"}, "2 names start with b: b.bas, both.bas"},
      {"file2", {"file2.bas"}, ""},
      {"zz", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    DialogModel model = Model();
    model.TypeInLine(c.typed);
    for (const std::string& field : c.fields) {
      ASSERT_TRUE(model.CompleteField());
      EXPECT_EQ(model.field().text(), field);
    }
    EXPECT_FALSE(model.CompleteField());
    EXPECT_EQ(model.message(), c.message);
  }
}

// What Tab names: folders, and links to folders, end with "/"; nothing typed
// after a folder names the folder instead of an empty start.
TEST(TerminalModelCompletionTest, TheNamesThatFitAreSaidWithTheirKind) {
  const struct {
    std::vector<std::string> files, folders, links;  // links to "sub"
    const char* typed;
    std::string message;
  } cases[] = {
      {{"sub/inner.bas"}, {"sub/deeper"}, {}, "sub/", "2 names in sub/: deeper/, inner.bas"},
      {{"sub/x.bas"}, {}, {"sublink"}, "sub", "2 names start with sub: sub/, sublink/"},
      {{"sub/ a", "sub/b "}, {}, {}, "sub/", "2 names in sub/: \\x20a, b\\x20"},
      {{"sub/x"}, {"sub/x "}, {}, "sub/x", "2 names start with x: x, x\\x20/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TempFolder t;
    for (const std::string& name : c.files) t.File(name);
    for (const std::string& name : c.folders) t.Folder(name);
    for (const std::string& name : c.links)
      std::filesystem::create_directory_symlink("sub", t / name);
    DialogModel model(testing_support::ProgramRequest(DialogKind::Open, t / ""));
    model.PutInField(c.typed);
    model.EditLine(&LineEdit::End);
    for (int tab = 0; tab < 3 && model.message().empty(); ++tab) {
      model.CompleteField();
      ASSERT_TRUE(Settle(model));
    }
    EXPECT_EQ(model.message(), c.message);
  }
}

// The name handed in is that file, whatever it reads like; typed, "~" is
// the home folder and "*" a filter again.
TEST_F(TerminalModelTest, TheNameHandedInStandsForItselfUntilTyped) {
  const std::string home = t.Folder("home");
  const char* const saved_home = std::getenv("HOME");
  const std::string kept = saved_home ? saved_home : "";
  setenv("HOME", home.c_str(), 1);
  const struct {
    DialogKind kind;
    std::string given;
  } cases[] = {
      {DialogKind::Open, "~"},     {DialogKind::Open, " lead.bas"}, {DialogKind::Open, "trail "},
      {DialogKind::Open, "*.bas"}, {DialogKind::Open, "what?"},     {DialogKind::Open, "\"q\""},
      {DialogKind::Save, "~"},     {DialogKind::Save, " lead.bas"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    t.File(c.given);
    DialogModel model(testing_support::ProgramRequest(c.kind, "", t / c.given));
    const SubmitOutcome given = Answered(model, model.PressOk());
    EXPECT_EQ(given.kind, c.kind == DialogKind::Save ? Kind::AskOverwrite : Kind::Confirmed)
        << given.message;
    EXPECT_EQ(given.path, t / c.given);
  }
  DialogModel model(testing_support::ProgramRequest(DialogKind::Open, "", t / "~"));
  model.ClearField();
  model.TypeInLine("~");
  EXPECT_EQ(Answered(model, model.PressOk()).kind, Kind::FolderOpened);
  EXPECT_EQ(model.browser().folder(), home + "/");
  model.ClearField();
  model.TypeInLine(t / "*.bas");
  EXPECT_EQ(Answered(model, model.PressOk()).kind, Kind::FilterChanged);
  EXPECT_EQ(model.browser().active_patterns(), "*.bas");
  if (saved_home) {
    setenv("HOME", kept.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

// "~/" completes in the home folder, as Enter would take it, and stays so.
TEST_F(TerminalModelTest, TabCompletesInTheHomeFolderAfterATilde) {
  const std::string home = t.Folder("home");
  t.Folder("home/Documents");
  t.Folder("home/Music");
  const char* const saved_home = std::getenv("HOME");
  const std::string kept = saved_home ? saved_home : "";
  setenv("HOME", home.c_str(), 1);
  const struct {
    const char* typed;
    std::string field, message;
  } cases[] = {
      {"~/Doc", "~/Documents/", ""},
      {"~/", "~/", "2 names in ~/: Documents/, Music/"},
      {"~", "~/", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    DialogModel model = Model();
    model.PutInField(c.typed);
    model.EditLine(&LineEdit::End);
    EXPECT_TRUE(model.CompleteField());
    ASSERT_TRUE(Settle(model));
    EXPECT_EQ(model.field().text(), c.field);
    EXPECT_EQ(model.message(), c.message);
  }
  if (saved_home) {
    setenv("HOME", kept.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

TEST_F(TerminalModelTest, TheFieldStartsWithTheNameHandedInSelected) {
  DialogModel model(testing_support::ProgramRequest(DialogKind::Open, "", t / "sub/x.bas"));
  EXPECT_EQ(model.browser().folder(), t / "sub/");
  EXPECT_EQ(model.field().text(), "x.bas");
  EXPECT_TRUE(model.field().all_selected());
}

// A combo box's letters: the next name with that first letter, round the
// list, the one at from last; a letter none starts with finds none.
TEST(NextStartingWithTest, StepsRoundTheNamesWithTheLetter) {
  const std::vector<std::string> names{"Basic Files", "Text Files", "tab Files", "All Files"};
  const struct {
    const char* typed;
    std::size_t from;
    std::optional<std::size_t> found;
  } cases[] = {
      {"t", 0, 1},
      {"t", 1, 2},
      {"T", 2, 1},
      {"a", 0, 3},
      {"a", 3, 3},
      {"b", 3, 0},
      {"x", 1, std::nullopt},
      {"", 1, std::nullopt},
      {"ta", 0, 2},  // more than a letter: what the name starts with
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NextStartingWith(names, c.typed, c.from), c.found) << c.typed << " from " << c.from;
  }
  EXPECT_EQ(NextStartingWith({}, "a", 0), std::nullopt);
}

// F1's list over a box gives the box back as it was when it closes; any
// other box replaces what is there, and nothing comes back after it.
TEST_F(TerminalModelTest, TheKeysListOverABoxGivesItBack) {
  DialogModel model = Model(DialogKind::Save);
  model.OpenTypes();
  model.SelectChoiceLine(2);
  model.OpenKeysHelp("keys");
  EXPECT_EQ(model.key_place(), Place::Message);
  EXPECT_TRUE(model.overlay().keys_help);
  model.CloseOverlay();
  ASSERT_EQ(model.key_place(), Place::Choice);
  EXPECT_EQ(model.overlay().choice.selected, 2u);
  EXPECT_FALSE(model.overlay().keys_help);
  model.OpenKeysHelp("keys");
  model.OpenMessageBox("refused");
  model.CloseOverlay();
  EXPECT_EQ(model.overlay().kind, Overlay::Kind::None);
  model.OpenKeysHelp("keys");  // over the dialog itself
  model.CloseOverlay();
  EXPECT_EQ(model.overlay().kind, Overlay::Kind::None);
}

}  // namespace
}  // namespace terminal_dialog
