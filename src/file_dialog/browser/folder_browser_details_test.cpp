// The browser's orders, narrowing and entry details on real folders.
#include <gtest/gtest.h>

#include <fstream>

#include "file_dialog/browser/folder_browser.h"
#include "testing/browser_rows.h"
#include "testing/program_request.h"
#include "testing/temp_folder.h"

namespace file_dialog {
namespace {

using testing_support::BrowserOn;
using testing_support::Rows;
using testing_support::TempFolder;

class BrowserDetailsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.Folder("b_sub");
    t.Folder("A_sub");
    t.File("A_sub/inner.bas", "x");
    t.File("prog.bas", std::string(300, 'x'));
    t.File("Prog2.BAS", std::string(5, 'x'));
    t.File("notes.txt", std::string(40, 'x'));
    t.File(".hidden", "");
  }
  TempFolder t;
};

TEST_F(BrowserDetailsTest, AnOrderHoldsForOtherFolders) {
  FolderBrowser browser = BrowserOn(t.path());
  EXPECT_EQ(Rows(browser), (std::vector<std::string>{"..", "A_sub", "b_sub", "notes.txt",
                                                     "prog.bas", "Prog2.BAS"}));
  ASSERT_TRUE(browser.SetSortOrder({SortKey::Size, true}));
  // Folders have no size: by name, falling as the order does.
  EXPECT_EQ(Rows(browser), (std::vector<std::string>{"..", "b_sub", "A_sub", "prog.bas",
                                                     "notes.txt", "Prog2.BAS"}));
  EXPECT_EQ(browser.sort_order(), (SortOrder{SortKey::Size, true}));
  ASSERT_EQ(browser.Submit("A_sub").kind, SubmitOutcome::Kind::FolderOpened);
  EXPECT_EQ(browser.sort_order(), (SortOrder{SortKey::Size, true}));
  ASSERT_TRUE(browser.GoUp());
  EXPECT_EQ(Rows(browser), (std::vector<std::string>{"..", "b_sub", "A_sub", "prog.bas",
                                                     "notes.txt", "Prog2.BAS"}));
  // Another type, and hidden names: the same order.
  browser.SetShowHidden(true);
  EXPECT_EQ(Rows(browser), (std::vector<std::string>{"..", "b_sub", "A_sub", "prog.bas",
                                                     "notes.txt", "Prog2.BAS", ".hidden"}));
  browser.SetFilterIndex(testing_support::kBasicFilter);
  EXPECT_EQ(Rows(browser),
            (std::vector<std::string>{"..", "b_sub", "A_sub", "prog.bas", "Prog2.BAS"}));
  ASSERT_TRUE(browser.SetSortOrder({SortKey::Type, false}));
  EXPECT_EQ(Rows(browser),
            (std::vector<std::string>{"..", "A_sub", "b_sub", "prog.bas", "Prog2.BAS"}));
}

TEST_F(BrowserDetailsTest, NarrowingShowsOnlyWhatHoldsTheText) {
  FolderBrowser browser = BrowserOn(t.path());
  EXPECT_EQ(browser.unnarrowed_count(), 5u);
  struct Step {
    const char* text;
    std::vector<std::string> rows;
  };
  const Step steps[] = {
      {"P", {"prog.bas", "Prog2.BAS"}},
      {"pRo", {"prog.bas", "Prog2.BAS"}},
      {"prog2", {"Prog2.BAS"}},
      {"prog2x", {}},
      {"prog2", {"Prog2.BAS"}},
      {"sub", {"A_sub", "b_sub"}},  // folders too, and no ".." row
      {"", {"..", "A_sub", "b_sub", "notes.txt", "prog.bas", "Prog2.BAS"}},
  };
  for (const Step& step : steps) {
    browser.SetNarrowing(step.text);
    EXPECT_EQ(browser.narrowing(), step.text);
    EXPECT_EQ(Rows(browser), step.rows) << step.text;
    EXPECT_EQ(browser.unnarrowed_count(), 5u) << step.text;
  }
  // Narrowed rows follow the type, the hidden names and the order.
  browser.SetNarrowing("o");
  browser.SetFilterIndex(testing_support::kBasicFilter);
  EXPECT_EQ(Rows(browser), (std::vector<std::string>{"prog.bas", "Prog2.BAS"}));
  browser.SetFilterIndex(testing_support::kAllFilter);
  ASSERT_TRUE(browser.SetSortOrder({SortKey::Name, true}));
  EXPECT_EQ(Rows(browser), (std::vector<std::string>{"Prog2.BAS", "prog.bas", "notes.txt"}));
  browser.SetShowHidden(true);
  EXPECT_EQ(Rows(browser), (std::vector<std::string>{"Prog2.BAS", "prog.bas", "notes.txt"}));
  // Another folder shows all of itself.
  ASSERT_EQ(browser.Submit("A_sub").kind, SubmitOutcome::Kind::FolderOpened);
  EXPECT_EQ(browser.narrowing(), "");
  EXPECT_EQ(Rows(browser), (std::vector<std::string>{"..", "inner.bas"}));
}

TEST_F(BrowserDetailsTest, DetailsOfTheRowsAskedFor) {
  FolderBrowser browser = BrowserOn(t.path());
  const std::vector<std::string> rows = Rows(browser);
  ASSERT_EQ(rows[0], "..");
  EXPECT_EQ(browser.Details(0).kind, EntryKind::Unknown);
  EXPECT_EQ(browser.Details(1).kind, EntryKind::Folder);
  ASSERT_EQ(rows[4], "prog.bas");
  EXPECT_EQ(browser.Details(4).kind, EntryKind::File);
  EXPECT_EQ(browser.Details(4).size, 300u);
  EXPECT_EQ(browser.FullDetailsOf(4).entry.size, 300u);
  EXPECT_EQ(browser.Details(99).kind, EntryKind::Unknown);
  // Narrowed, a row is the entry it shows.
  browser.SetNarrowing("notes");
  EXPECT_EQ(browser.Details(0).size, 40u);
}

}  // namespace
}  // namespace file_dialog
