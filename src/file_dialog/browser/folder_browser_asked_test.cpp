// What a typed name, a row, the overwrite question, Tab and F5 come to when
// the disk is asked on a thread of its own: nothing changes until the answer
// is taken, the answer is the one the same question gets at once, and an
// abandoned question is never answered.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "file_dialog/browser/folder_browser.h"
#include "testing/held_file_system.h"
#include "testing/program_request.h"
#include "testing/slow_folders_mount.h"
#include "testing/temp_folder.h"

namespace file_dialog {
namespace {

using namespace std::chrono_literals;
using testing_support::DeliverFor;
using testing_support::DeliverUntil;
using testing_support::HeldFileSystem;
using testing_support::TempFolder;
using Kind = SubmitOutcome::Kind;

class AskedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"a.bas", "Mixed.bas", "notes.txt", "sub/inner.bas", "sub/inside.txt"}) {
      t.File(name);
    }
  }
  FolderBrowser Browser(DialogKind kind = DialogKind::Open) {
    FolderReading reading;
    reading.look_ups = &look_ups;
    return FolderBrowser(testing_support::ProgramRequest(kind, t.path()), reading);
  }
  // The outcome, once the answer has come.
  std::optional<SubmitOutcome> Await(Asked<SubmitOutcome> asked,
                                     std::optional<SubmitOutcome>& came) {
    if (asked.now) return asked.now;
    EXPECT_TRUE(asked.ticket.pending());
    if (!DeliverUntil(look_ups, [&] { return came.has_value(); })) return std::nullopt;
    return came;
  }

  TempFolder t;
  LookUps look_ups;
};

// Each question, asked off the thread, comes to what it comes to at once.
TEST_F(AskedTest, TypedNamesAreDecidedElsewhereAsTheyAreAtOnce) {
  const struct {
    DialogKind kind;
    const char* typed;
    Kind outcome;
    bool asks_the_disk;
  } cases[] = {
      {DialogKind::Open, "a", Kind::Confirmed, true},
      {DialogKind::Open, "mixed.BAS", Kind::Confirmed, true},  // other letter case
      {DialogKind::Open, "missing", Kind::Refused, true},
      {DialogKind::Open, "sub", Kind::FolderOpened, true},
      {DialogKind::Open, "sub/*.txt", Kind::FilterChanged, true},
      {DialogKind::Open, "sub/", Kind::FolderOpened, false},  // a folder by its form
      {DialogKind::Open, "  ", Kind::Stay, false},
      {DialogKind::Save, "a", Kind::AskOverwrite, true},
      {DialogKind::Save, "new", Kind::Confirmed, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    FolderBrowser at_once = Browser(c.kind);
    const SubmitOutcome expected = at_once.Submit(c.typed);
    FolderBrowser browser = Browser(c.kind);
    std::optional<SubmitOutcome> came;
    Asked<SubmitOutcome> asked =
        browser.Submit(c.typed, [&](const SubmitOutcome& outcome) { came = outcome; });
    EXPECT_EQ(!asked.now.has_value(), c.asks_the_disk);
    const std::optional<SubmitOutcome> outcome = Await(std::move(asked), came);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->kind, c.outcome);
    EXPECT_EQ(outcome->kind, expected.kind);
    EXPECT_EQ(outcome->path, expected.path);
    EXPECT_EQ(outcome->message, expected.message);
    EXPECT_EQ(browser.folder(), at_once.folder());
    EXPECT_EQ(browser.active_patterns(), at_once.active_patterns());
  }
}

// A file system that does not answer: the question waits there, the
// browser stays as it was, and the answer comes only once it can.
TEST_F(AskedTest, NothingChangesUntilTheAnswerComesAndAnAbandonedOneNeverDoes) {
  FolderBrowser browser = Browser();
  HeldFileSystem held(look_ups, t.path(), LookUps::Kind::LookUp);
  ASSERT_TRUE(held.held());
  int answers = 0;
  std::optional<SubmitOutcome> came;
  Asked<SubmitOutcome> opened =
      browser.Submit("sub", [&](const SubmitOutcome& outcome) { came = outcome, ++answers; });
  Asked<SubmitOutcome> dropped = browser.Submit("a", [&](const SubmitOutcome&) { ++answers; });
  ASSERT_FALSE(opened.now.has_value());
  DeliverFor(look_ups, 100ms);
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(browser.folder(), t / "");
  std::this_thread::sleep_for(LookUps::kNoAnswerAfter);
  EXPECT_TRUE(opened.ticket.stalled());
  dropped.ticket.Abandon();
  held.Release();
  ASSERT_TRUE(DeliverUntil(look_ups, [&] { return came.has_value(); }));
  DeliverFor(look_ups, 50ms);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(came->kind, Kind::FolderOpened);
  EXPECT_EQ(browser.folder(), t / "sub/");
}

TEST_F(AskedTest, ARowOrTheQuestionAsksOnlyForAFile) {
  FolderBrowser browser = Browser(DialogKind::Save);
  const std::size_t sub = *browser.FindFolder("sub");
  Asked<SubmitOutcome> folder = browser.Activate(sub, [](const SubmitOutcome&) {});
  ASSERT_TRUE(folder.now.has_value());  // opening a folder only starts its read
  EXPECT_EQ(folder.now->kind, Kind::FolderOpened);
  ASSERT_EQ(browser.folder(), t / "sub/");
  const std::size_t inner = *browser.FindPrefix("inner", 0);
  std::optional<SubmitOutcome> came;
  const auto keep = [&](const SubmitOutcome& outcome) { came = outcome; };
  std::optional<SubmitOutcome> file = Await(browser.Activate(inner, keep), came);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->kind, Kind::AskOverwrite);
  came.reset();
  std::optional<SubmitOutcome> yes = Await(browser.ConfirmOverwrite(file->path, keep), came);
  ASSERT_TRUE(yes.has_value());
  EXPECT_EQ(yes->kind, Kind::Confirmed);
  EXPECT_EQ(yes->path, t / "sub/inner.bas");
}

// Tab in the folder shown uses its rows; in another folder, a read of its
// own, which a hung file system holds while nothing else waits.
TEST_F(AskedTest, CompletingInAnotherFolderReadsItElsewhere) {
  FolderBrowser browser = Browser();
  Asked<Completion> here = browser.Complete("Mi", [](const Completion&) {});
  ASSERT_TRUE(here.now.has_value());
  EXPECT_EQ(here.now->text, "Mixed.bas");
  std::optional<Completion> came;
  std::optional<HeldFileSystem> held;
  held.emplace(look_ups, t.path(), LookUps::Kind::Read);
  ASSERT_TRUE(held->held());
  Asked<Completion> there =
      browser.Complete("sub/ins", [&](const Completion& completion) { came = completion; });
  ASSERT_FALSE(there.now.has_value());
  EXPECT_EQ(there.about, t / "sub/");
  DeliverFor(look_ups, 100ms);
  EXPECT_FALSE(came.has_value());
  held.reset();
  ASSERT_TRUE(DeliverUntil(look_ups, [&] { return came.has_value(); }));
  EXPECT_EQ(came->text, "sub/inside.txt");
  came.reset();
  Asked<Completion> none =
      browser.Complete("nowhere/x", [&](const Completion& completion) { came = completion; });
  ASSERT_TRUE(DeliverUntil(look_ups, [&] { return came.has_value(); }));
  EXPECT_EQ(came->text, "nowhere/x");
  EXPECT_EQ(came->count, 0u);
}

// Where the folder's entries have no type, those Tab may complete to are
// looked up with its read, so that a folder is named as one.
TEST_F(AskedTest, CompletingAmongNamesOfNoTypeTellsTheFolders) {
  testing_support::SlowFoldersShape shape;
  shape.untyped = {3, 0};
  testing_support::SlowFoldersMount mount(shape);
  if (!mount.unavailable().empty()) GTEST_SKIP() << "no FUSE: " << mount.unavailable();
  FolderBrowser browser = Browser();
  const struct {
    std::string typed, completed;
    std::vector<CompletionName> first;
  } cases[] = {
      {mount / "untyped/dir3", mount / "untyped/dir3/", {{"dir3", true}}},
      {mount / "untyped/",
       mount / "untyped/",
       {{"dir1", true}, {"dir2", true}, {"dir3", true}, {"file1.bas"}, {"file2.bas"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::optional<Completion> came;
    Asked<Completion> asked =
        browser.Complete(c.typed, [&](const Completion& completion) { came = completion; });
    ASSERT_FALSE(asked.now.has_value());
    ASSERT_TRUE(DeliverUntil(look_ups, [&] { return came.has_value(); }));
    EXPECT_EQ(came->text, c.completed);
    EXPECT_EQ(came->first, c.first);
  }
}

// F5: the walk up to the nearest folder there is goes on elsewhere; once
// another folder is shown its answer changes nothing.
TEST_F(AskedTest, RefreshWalksUpElsewhereAndYieldsToAnotherFolder) {
  t.Folder("gone/deeper");
  FolderReading reading;
  reading.look_ups = &look_ups;
  FolderBrowser browser(testing_support::ProgramRequest(DialogKind::Open, t / "gone/deeper"),
                        reading);
  std::filesystem::remove_all(t / "gone");
  std::optional<std::optional<std::string>> came;
  const auto keep = [&](const std::optional<std::string>& said) { came = said; };
  Asked<std::string> refresh = browser.Refresh(keep);
  ASSERT_FALSE(refresh.now.has_value());
  ASSERT_TRUE(DeliverUntil(look_ups, [&] { return came.has_value(); }));
  ASSERT_TRUE(came->has_value());
  EXPECT_EQ(**came, t / "gone/deeper/" + " no longer exists.");
  EXPECT_EQ(browser.folder(), t / "");

  came.reset();
  HeldFileSystem held(look_ups, t.path(), LookUps::Kind::LookUp);
  ASSERT_TRUE(held.held());
  Asked<std::string> late = browser.Refresh(keep);
  ASSERT_EQ(browser.Submit("sub/").kind, Kind::FolderOpened);
  held.Release();
  ASSERT_TRUE(DeliverUntil(look_ups, [&] { return came.has_value(); }));
  EXPECT_FALSE(came->has_value());
  EXPECT_EQ(browser.folder(), t / "sub/");
}

}  // namespace
}  // namespace file_dialog
