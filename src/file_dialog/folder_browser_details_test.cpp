// The browser's orders, narrowing and entry details on real folders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "file_dialog/folder_browser.h"
#include "testing/gated_folder_source.h"
#include "testing/program_request.h"
#include "testing/temp_folder.h"

namespace file_dialog {
namespace {

using testing_support::FolderGate;
using testing_support::TempFolder;
using namespace std::chrono_literals;

constexpr std::size_t kBasic = 0, kAll = 2;

std::vector<std::string> Rows(const FolderBrowser& browser) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < browser.row_count(); ++i) rows.emplace_back(browser.row(i).name);
  return rows;
}

FolderBrowser BrowserOn(const std::string& folder) {
  FileDialogRequest request = testing_support::ProgramRequest(DialogKind::Open, folder);
  request.filter_index = kAll;
  return FolderBrowser(request);
}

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
  browser.SetFilterIndex(kBasic);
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
  browser.SetFilterIndex(kBasic);
  EXPECT_EQ(Rows(browser), (std::vector<std::string>{"prog.bas", "Prog2.BAS"}));
  browser.SetFilterIndex(kAll);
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

// Counts the look-ups, and those made on the thread that made the log (the
// dialog's, in these tests).
struct LookUpLog {
  std::mutex mutex;
  std::size_t calls = 0;
  std::size_t on_dialog_thread = 0;
  const std::thread::id dialog = std::this_thread::get_id();

  std::size_t Calls() {
    std::lock_guard lock(mutex);
    return calls;
  }
};

void Dated(const std::string& path, std::time_t modified_s) {
  struct timespec times[2] = {{modified_s, 0}, {modified_s, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Entries whose dates and sizes all differ; one is hidden.
class BrowserKeysTest : public ::testing::Test {
 protected:
  static constexpr std::size_t kEntries = 6;

  void SetUp() override {
    Dated(t.Folder("sub"), 500);
    Dated(t.Folder("zdir"), 4000);
    Dated(t.File("old.bas", std::string(300, 'x')), 1000);
    Dated(t.File(".hidden"), 1500);
    Dated(t.File("mid.txt", std::string(40, 'x')), 2000);
    Dated(t.File("new.bas", std::string(5, 'x')), 3000);
  }

  FolderBrowser Browser(FolderReading reading = {}) {
    reading.look_up = [log = log](int dir_fd, std::string_view name) {
      {
        std::lock_guard lock(log->mutex);
        ++log->calls;
        if (std::this_thread::get_id() == log->dialog) ++log->on_dialog_thread;
      }
      return LookUpEntry(dir_fd, name);
    };
    FileDialogRequest request = testing_support::ProgramRequest(DialogKind::Open, t.path());
    request.filter_index = kAll;
    return FolderBrowser(request, reading);
  }

  // The rows' entries as the columns and the details line have them, which
  // must agree with each other and with the date order.
  static void ExpectDetailsInDateOrder(const FolderBrowser& browser) {
    std::int64_t last = INT64_MIN;
    for (std::size_t row = 1; row < browser.row_count(); ++row) {
      const EntryDetails shown = browser.Details(row);
      const FullDetails line = browser.FullDetailsOf(row);
      EXPECT_EQ(line.entry.modified_ns, shown.modified_ns) << row;
      EXPECT_EQ(line.entry.size, shown.size) << row;
      EXPECT_EQ(line.entry.kind, shown.kind) << row;
      // Folders, then files: each group in its own order.
      if (row == 1 + 2) last = INT64_MIN;
      EXPECT_LT(last, shown.modified_ns) << row;
      last = shown.modified_ns;
    }
  }

  TempFolder t;
  std::shared_ptr<LookUpLog> log = std::make_shared<LookUpLog>();
};

// An order by size or date looks every entry up, shown or not, once: then
// whatever the rows become, and beside them, nothing is looked up again.
TEST_F(BrowserKeysTest, EachEntryIsLookedUpOncePerListingWhateverTheRowsShow) {
  FolderBrowser browser = Browser();
  ASSERT_TRUE(browser.SetSortOrder({SortKey::Date, false}));
  using Names = std::vector<std::string>;
  const Names all = {"..", "sub", "zdir", "old.bas", "mid.txt", "new.bas"};
  const Names all_hidden = {"..", "sub", "zdir", "old.bas", ".hidden", "mid.txt", "new.bas"};
  const struct {
    const char* what;
    std::function<void(FolderBrowser&)> act;
    Names rows;
  } steps[] = {
      {"by date", [](FolderBrowser&) {}, all},
      {"hidden shown", [](FolderBrowser& b) { b.SetShowHidden(true); }, all_hidden},
      {"a type",
       [](FolderBrowser& b) { b.SetFilterIndex(kBasic); },
       {"..", "sub", "zdir", "old.bas", "new.bas"}},
      {"a typed filter",
       [](FolderBrowser& b) { b.Submit("*.txt"); },
       {"..", "sub", "zdir", "mid.txt"}},
      {"all types", [](FolderBrowser& b) { b.SetFilterIndex(kAll); }, all_hidden},
      {"narrowed",
       [](FolderBrowser& b) { b.SetNarrowing("d"); },
       {"zdir", "old.bas", ".hidden", "mid.txt"}},
      {"not narrowed", [](FolderBrowser& b) { b.SetNarrowing(""); }, all_hidden},
      {"hidden hidden", [](FolderBrowser& b) { b.SetShowHidden(false); }, all},
      {"falling",
       [](FolderBrowser& b) {
         b.SetSortOrder({SortKey::Date, true});
       },
       {"..", "zdir", "sub", "new.bas", "mid.txt", "old.bas"}},
      {"by size",
       [](FolderBrowser& b) {
         b.SetSortOrder({SortKey::Size, false});
       },
       {"..", "sub", "zdir", "new.bas", "mid.txt", "old.bas"}},
      {"details beside each row",
       [](FolderBrowser& b) {
         for (std::size_t row = 0; row < b.row_count(); ++row) {
           b.Details(row);
           b.FullDetailsOf(row);
         }
       },
       {"..", "sub", "zdir", "new.bas", "mid.txt", "old.bas"}},
      {"by size, hidden shown",
       [](FolderBrowser& b) { b.SetShowHidden(true); },
       {"..", "sub", "zdir", ".hidden", "new.bas", "mid.txt", "old.bas"}},
  };
  for (const auto& step : steps) {
    step.act(browser);
    EXPECT_EQ(Rows(browser), step.rows) << step.what;
    EXPECT_EQ(log->Calls(), kEntries) << step.what;
  }
}

// A new listing looks its entries up anew: a date changed meanwhile shows,
// in the order and beside the rows alike.
TEST_F(BrowserKeysTest, TheKeysGoWithTheListing) {
  FolderBrowser browser = Browser();
  ASSERT_TRUE(browser.SetSortOrder({SortKey::Date, false}));
  ASSERT_EQ(Rows(browser),
            (std::vector<std::string>{"..", "sub", "zdir", "old.bas", "mid.txt", "new.bas"}));
  const struct {
    const char* what;
    std::time_t old_bas_date;
    // Returns the look-ups made before the folder is listed again.
    std::function<std::size_t(FolderBrowser&)> new_listing;
    std::vector<std::string> rows;
  } cases[] = {
      {"F5",
       9000,
       [this](FolderBrowser& b) {
         const std::size_t calls = log->Calls();
         EXPECT_EQ(b.Refresh(), "");
         return calls;
       },
       {"..", "sub", "zdir", "mid.txt", "new.bas", "old.bas"}},
      {"up and back",
       2500,
       [this](FolderBrowser& b) {
         EXPECT_TRUE(b.GoUp());
         const std::size_t calls = log->Calls();
         EXPECT_EQ(b.Submit(t.path()).kind, SubmitOutcome::Kind::FolderOpened);
         return calls;
       },
       {"..", "sub", "zdir", "mid.txt", "old.bas", "new.bas"}},
      // Read by name, nothing is looked up; then by date, all of them.
      {"F5 by name, then by date",
       3500,
       [this](FolderBrowser& b) {
         EXPECT_TRUE(b.SetSortOrder({SortKey::Name, false}));
         for (std::size_t row = 0; row < b.row_count(); ++row) b.Details(row);
         const std::size_t calls = log->Calls();
         EXPECT_EQ(b.Refresh(), "");
         EXPECT_TRUE(b.SetSortOrder({SortKey::Date, false}));
         return calls;
       },
       {"..", "sub", "zdir", "mid.txt", "new.bas", "old.bas"}},
  };
  std::vector<std::string> before = Rows(browser);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Dated(t / "old.bas", c.old_bas_date);
    // Until then, what was looked up holds for the order, the columns and
    // the details line alike.
    browser.SetShowHidden(false);
    EXPECT_EQ(Rows(browser), before);
    ExpectDetailsInDateOrder(browser);
    const std::size_t calls = c.new_listing(browser);
    EXPECT_EQ(Rows(browser), c.rows);
    ExpectDetailsInDateOrder(browser);
    // Each once, hidden names too.
    EXPECT_EQ(log->Calls(), calls + kEntries);
    before = c.rows;
  }
}

// Read in the background in date order, each piece is looked up on the
// read's threads: a slow or stuck disk holds up the read, not the dialog.
TEST_F(BrowserKeysTest, PiecesReadInDateOrderAreLookedUpOffTheDialogsThread) {
  const struct {
    const char* what;
    bool from_the_start;
    std::size_t on_dialog_thread;  // the first piece's, when chosen after it
  } cases[] = {{"date order from the start", true, 0}, {"date order after a piece", false, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log = std::make_shared<LookUpLog>();
    auto gate = std::make_shared<FolderGate>();
    FolderReading reading;
    reading.in_background = true;
    if (c.from_the_start) reading.order = {SortKey::Date, false};
    const std::map<std::string, testing_support::GatedFolder> folders = {
        {t / "", {gate, {"new.bas", "sub/", "old.bas", "zdir/", "mid.txt", ".hidden"}}}};
    reading.source = [folders] { return testing_support::GatedFolderSource(folders, 2); };
    FolderBrowser browser = Browser(reading);
    // Takes in pieces until that many names, or the end, have come.
    auto take = [&](std::size_t names) {
      const auto until = std::chrono::steady_clock::now() + 30000ms;  // only against a hang
      while (browser.reading() && browser.names_read() < names &&
             std::chrono::steady_clock::now() < until) {
        pollfd ready{browser.read_fd(), POLLIN, 0};
        if (poll(&ready, 1, 100) == 1) browser.TakeRead();
      }
    };
    gate->Allow(1);
    take(2);
    if (!c.from_the_start) {
      ASSERT_TRUE(browser.SetSortOrder({SortKey::Date, false}));
    }
    gate->Allow(2);
    take(kEntries + 1);
    ASSERT_FALSE(browser.reading());
    EXPECT_EQ(Rows(browser),
              (std::vector<std::string>{"..", "sub", "zdir", "old.bas", "mid.txt", "new.bas"}));
    ExpectDetailsInDateOrder(browser);
    browser.SetShowHidden(true);
    EXPECT_EQ(Rows(browser), (std::vector<std::string>{"..", "sub", "zdir", "old.bas", ".hidden",
                                                       "mid.txt", "new.bas"}));
    std::lock_guard lock(log->mutex);
    EXPECT_EQ(log->on_dialog_thread, c.on_dialog_thread);
    EXPECT_EQ(log->calls, kEntries);
  }
}

}  // namespace
}  // namespace file_dialog
