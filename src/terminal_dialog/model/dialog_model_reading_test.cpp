// The terminal dialog's model while its folder is still being read: the
// names come in pieces from a gated source, in no order.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "file_dialog/order/entry_order.h"
#include "terminal_dialog/model/dialog_model.h"
#include "testing/awaited_answer.h"
#include "testing/gated_folder_source.h"
#include "testing/program_request.h"
#include "testing/temp_folder.h"

namespace terminal_dialog {
namespace {

using testing_support::Answered;
using testing_support::Settle;

using file_dialog::DialogKind;
using file_dialog::SubmitOutcome;
using testing_support::FolderGate;
using testing_support::GatedFolder;
using testing_support::TempFolder;
using Kind = SubmitOutcome::Kind;
using namespace std::chrono_literals;

constexpr auto kDeadline = 30000ms;  // only guards against a hang
constexpr std::size_t kPiece = 40;

std::string Selected(const DialogModel& model) {
  return std::string(model.browser().row(model.selected()).name);
}

std::vector<std::string> Rows(const DialogModel& model) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < model.browser().row_count(); ++i) {
    rows.emplace_back(model.browser().row(i).name);
  }
  return rows;
}

class ReadingModelTest : public ::testing::Test {
 protected:
  DialogModel Model(std::map<std::string, GatedFolder> folders, const std::string& start) {
    file_dialog::FolderReading reading;
    reading.in_background = true;
    reading.source = [folders] { return testing_support::GatedFolderSource(folders, kPiece); };
    return DialogModel(testing_support::ProgramRequest(DialogKind::Open, start), reading);
  }

  // Lets pieces through and takes them in until names_read reaches names
  // or the read ends; false on the deadline.
  static bool Feed(DialogModel& model, FolderGate& gate, int pieces, std::size_t names) {
    gate.Allow(pieces);
    const auto until = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < until) {
      if (!model.browser().reading()) return true;
      pollfd ready{model.browser().read_fd(), POLLIN, 0};
      if (poll(&ready, 1, 100) == 1) model.TakeRead();
      if (model.browser().names_read() >= names && model.browser().reading()) return true;
    }
    return false;
  }

  // Shuffled bas names; file1.bas .. file<count>.bas.
  static std::vector<std::string> Shuffled(int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back("file" + std::to_string(i) + ".bas");
    std::shuffle(names.begin(), names.end(), std::mt19937(7));
    return names;
  }

  TempFolder t;
  std::shared_ptr<FolderGate> gate = std::make_shared<FolderGate>();
};

TEST_F(ReadingModelTest, APlacedSelectionKeepsItsNameAndLineAsTheOrderSettles) {
  const std::vector<std::string> names = Shuffled(400);
  DialogModel placed = Model({{t / "", {gate, names}}}, t.path());
  auto other_gate = std::make_shared<FolderGate>();
  DialogModel untouched = Model({{t / "", {other_gate, names}}}, t.path());
  ASSERT_TRUE(Feed(placed, *gate, 1, kPiece));
  ASSERT_TRUE(Feed(untouched, *other_gate, 1, kPiece));
  EXPECT_EQ(placed.browser().folder(), t / "");
  EXPECT_EQ(placed.browser().row_count(), 1 + kPiece);  // ".." and the first piece

  placed.SetScreenRows(20);
  placed.Select(15);
  placed.ScrollTo(10);
  const std::string name = Selected(placed);
  for (std::size_t names_in = 2 * kPiece; names_in <= names.size(); names_in += kPiece) {
    ASSERT_TRUE(Feed(placed, *gate, 1, names_in));
    ASSERT_TRUE(Feed(untouched, *other_gate, 1, names_in));
    ASSERT_EQ(Selected(placed), name) << names_in;
    EXPECT_EQ(placed.selected() - placed.top(), 5u) << names_in;
    EXPECT_EQ(untouched.selected(), 0u);
    EXPECT_EQ(untouched.top(), 0u);
  }
  ASSERT_TRUE(Feed(placed, *gate, 1, names.size()));
  EXPECT_FALSE(placed.browser().reading());
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end(), file_dialog::NameLess);
  expected.insert(expected.begin(), "..");
  EXPECT_EQ(Rows(placed), expected);
  EXPECT_EQ(Selected(placed), name);
}

TEST_F(ReadingModelTest, ATypedNameIsLookedUpOnTheDiskNotInThePartialList) {
  t.File("late.bas");
  std::vector<std::string> names = Shuffled(200);
  names.push_back("late.bas");
  DialogModel model = Model({{t / "", {gate, names}}}, t.path());
  ASSERT_TRUE(Feed(model, *gate, 1, kPiece));
  ASSERT_TRUE(model.browser().reading());
  const SubmitOutcome exact = Answered(model, model.Submit("late.bas"));
  EXPECT_EQ(exact.kind, Kind::Confirmed);
  EXPECT_EQ(exact.path, t / "late.bas");
  // Found in other letter case, which the partial list could not tell, by
  // a stat for each variant; the folder is not read a second time for a
  // name with more letters than that can try.
  t.File("latecomer.bas");
  const struct {
    const char* typed;
    const char* path;
  } found[] = {{"late", "late.bas"},
               {"LATE", "late.bas"},
               {"Late.BAS", "late.bas"},
               {"latecomer", "latecomer.bas"}};
  for (const auto& c : found) {
    const SubmitOutcome other_case = Answered(model, model.Submit(c.typed));
    EXPECT_EQ(other_case.kind, Kind::Confirmed) << c.typed;
    EXPECT_EQ(other_case.path, t / c.path) << c.typed;
  }
  EXPECT_EQ(Answered(model, model.Submit("LATECOMER.BAS")).kind, Kind::Refused);
  // file1.bas is in the list the source gives, not on the disk.
  EXPECT_EQ(Answered(model, model.Submit("file1.bas")).kind, Kind::Refused);
}

TEST_F(ReadingModelTest, GoingUpSelectsTheFolderComeFromOnceItHasArrived) {
  std::vector<std::string> names = Shuffled(200);
  names.push_back("sub/");
  auto sub_gate = std::make_shared<FolderGate>();
  DialogModel model =
      Model({{t / "", {gate, names}}, {t / "sub/", {sub_gate, {"inner.bas"}}}}, t / "sub");
  ASSERT_TRUE(Feed(model, *sub_gate, 1, 1));
  ASSERT_EQ(model.browser().folder(), t / "sub/");
  ASSERT_TRUE(model.GoUp());
  EXPECT_EQ(model.browser().folder(), t / "");
  ASSERT_TRUE(Feed(model, *gate, 100, names.size()));
  EXPECT_FALSE(model.browser().reading());
  EXPECT_EQ(Selected(model), "sub");
}

// Memory runs out part way: the rows read so far go with it, the message
// says why, and the dialog still opens other folders.
TEST_F(ReadingModelTest, AReadThatRunsOutOfMemoryLeavesAnEmptyListThatSaysWhy) {
  t.Folder("elsewhere");
  auto elsewhere_gate = std::make_shared<FolderGate>();
  GatedFolder big{gate, Shuffled(200)};
  big.out_of_memory_at_end = true;
  DialogModel model =
      Model({{t / "", big}, {t / "elsewhere/", {elsewhere_gate, {"there.bas"}}}}, t.path());
  ASSERT_TRUE(Feed(model, *gate, 2, 2 * kPiece));
  ASSERT_GT(model.browser().row_count(), kPiece);
  ASSERT_TRUE(Feed(model, *gate, 10, 1000));
  EXPECT_FALSE(model.browser().reading());
  EXPECT_EQ(model.browser().folder(), t / "");
  EXPECT_EQ(Rows(model), std::vector<std::string>{".."});
  EXPECT_EQ(model.message(), t / "" + ": too many names to list in the memory there is.");
  ASSERT_EQ(Answered(model, model.Submit(t / "elsewhere")).kind, Kind::FolderOpened);
  ASSERT_TRUE(Feed(model, *elsewhere_gate, 1, 1));
  EXPECT_EQ(Rows(model), (std::vector<std::string>{"..", "there.bas"}));
}

// A read that fails part way keeps what it read, and says why; as the
// start folder it stays the folder.
TEST_F(ReadingModelTest, AReadThatFailsPartWayKeepsTheNamesReadAndSaysWhy) {
  GatedFolder failing{gate, Shuffled(100)};
  failing.error_at_end = EIO;
  DialogModel model = Model({{t / "", failing}}, t.path());
  ASSERT_TRUE(Feed(model, *gate, 10, 1000));
  EXPECT_FALSE(model.browser().reading());
  EXPECT_EQ(model.browser().folder(), t / "");
  EXPECT_EQ(model.browser().row_count(), 101u);
  EXPECT_EQ(model.message(), "Input/output error: only part of " + t / "" + " could be read.");
}

// Entries that come without a type are listed among the files at once, marked,
// and looked up as they are shown: a folder moves to the folders, a file
// meets the filter.
TEST_F(ReadingModelTest, EntriesWithoutATypeAreListedThenSortedOutAsTheyAreLookedUp) {
  t.Folder("sub");
  t.File("prog.bas");
  t.File("notes.txt");
  DialogModel model = Model({{t / "", {gate, {"sub?", "notes.txt?", "prog.bas?"}}}}, t.path());
  ASSERT_TRUE(Feed(model, *gate, 1, 3));
  ASSERT_FALSE(model.browser().reading());
  EXPECT_EQ(Rows(model), (std::vector<std::string>{"..", "notes.txt", "prog.bas", "sub"}));
  for (std::size_t row = 1; row < 4; ++row) {
    EXPECT_TRUE(model.browser().row(row).kind_unknown) << row;
    EXPECT_FALSE(model.browser().row(row).is_folder) << row;
  }
  // Drawn: the rows are asked for, and the answers come through the owner.
  file_dialog::LookUps& look_ups = model.browser().look_ups();
  const auto until = std::chrono::steady_clock::now() + kDeadline;
  const std::vector<std::string> sorted_out{"..", "sub", "prog.bas"};
  auto known = [&] {
    for (std::size_t row = 0; row < model.browser().row_count(); ++row) {
      if (model.browser().row(row).kind_unknown) return false;
    }
    return true;
  };
  while ((Rows(model) != sorted_out || !known()) && std::chrono::steady_clock::now() < until) {
    for (std::size_t row = 0; row < model.browser().row_count(); ++row)
      model.browser().Details(row);
    pollfd ready{look_ups.wake_fd(), POLLIN, 0};
    poll(&ready, 1, 100);
    look_ups.Deliver();
    model.DropUnwantedLookUps();
  }
  EXPECT_EQ(Rows(model), sorted_out);
  EXPECT_TRUE(model.browser().row(1).is_folder);
  EXPECT_FALSE(model.browser().row(2).kind_unknown);
}

// A folder whose read never comes back: another folder typed meanwhile is
// shown, and the stuck read is left behind.
TEST_F(ReadingModelTest, AnotherFolderTypedLeavesAStuckReadBehind) {
  t.Folder("elsewhere");
  auto elsewhere_gate = std::make_shared<FolderGate>();
  DialogModel model =
      Model({{t / "", {gate, Shuffled(100)}}, {t / "elsewhere/", {elsewhere_gate, {"there.bas"}}}},
            t.path());
  ASSERT_TRUE(gate->WaitForReads(1, kDeadline));
  model.TakeRead();
  EXPECT_TRUE(model.browser().reading());
  EXPECT_EQ(model.browser().folder(), t / "");
  ASSERT_EQ(Answered(model, model.Submit(t / "elsewhere")).kind, Kind::FolderOpened);
  EXPECT_EQ(model.browser().folder(), t / "elsewhere/");
  ASSERT_TRUE(Feed(model, *elsewhere_gate, 1, 1));
  EXPECT_FALSE(model.browser().reading());
  EXPECT_EQ(Rows(model), (std::vector<std::string>{"..", "there.bas"}));
  // The stuck read, once it returns, ends without a word to the model.
  EXPECT_FALSE(gate->WaitForSourcesGone(1, 0ms));
  gate->Allow(1);
  EXPECT_TRUE(gate->WaitForSourcesGone(1, kDeadline));
  EXPECT_FALSE(model.TakeRead());
}

}  // namespace
}  // namespace terminal_dialog
