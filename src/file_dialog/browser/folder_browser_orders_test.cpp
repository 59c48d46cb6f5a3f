// Every order of the browser's rows against a plain sort of the same
// entries, on folders big enough for the look-ups to report progress.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "file_dialog/browser/folder_browser.h"
#include "testing/browser_rows.h"
#include "testing/program_request.h"
#include "testing/reference_order.h"
#include "testing/temp_folder.h"

namespace file_dialog {
namespace {

using testing_support::BrowserOn;
using testing_support::ReferenceEntry;
using testing_support::ReferenceKey;
using testing_support::Rows;
using testing_support::TempFolder;

// Look-ups report at every block, and drawing asks for a screen.
constexpr ProgressPacing kEveryBlock{std::chrono::milliseconds(0), std::chrono::milliseconds(0)};

// Each order both ways; size and date each come after an order that has no
// details, so each is looked up.
const SortOrder kOrders[] = {
    {SortKey::Size, false}, {SortKey::Name, true}, {SortKey::Date, true},  {SortKey::Type, false},
    {SortKey::Size, true},  {SortKey::Type, true}, {SortKey::Date, false}, {SortKey::Name, false},
};

std::string OrderName(SortOrder order) {
  static const char* const kKeys[] = {"name", "size", "date", "type"};
  return std::string(kKeys[static_cast<int>(order.key)]) + (order.descending ? " falling" : "");
}

// Names alike in their first 8 and 16 key bytes, numbers with and without
// leading zeros, other cases, no extension, hidden ones; sizes and dates
// from a few values, so that many keys are equal.
std::string NameOf(std::size_t i) {
  static const char* const kForms[] = {
      "same_long_prefix_%05zu.txt",
      "Same_Long_Prefix_%zu.TXT",
      "report%03zu.bas",
      "report%zu.bas",
      "noext%zu",
      ".hidden%zu.txt",
      "a.b.%zu.longextension",
      "a.b.%zu.longextensioN2",
  };
  char name[64];
  std::snprintf(name, sizeof name, kForms[i % 8], i);
  return name;
}

// More blocks of look-ups than threads, so that they report, and stop.
constexpr std::size_t kEntries = 20'000;
const char* const kLinks[] = {"link to a file", "link to a folder", "broken link"};

void MakeEntries(const TempFolder& t, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::string path = t / NameOf(i);
    if (i % 97 == 0) {
      ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
    } else {
      const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0) << path;
      static const off_t kSizes[] = {0, 10, 10, 4096, 7};
      ASSERT_EQ(ftruncate(fd, kSizes[i % 5]), 0);
      close(fd);
    }
    const struct timespec when {
      1'600'000'000 + static_cast<time_t>(i % 7), static_cast<long>(i % 3)
    };
    const struct timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }
  ASSERT_EQ(symlink(NameOf(1).c_str(), (t / kLinks[0]).c_str()), 0);
  ASSERT_EQ(symlink(NameOf(0).c_str(), (t / kLinks[1]).c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (t / kLinks[2]).c_str()), 0);
}

// The names listed and whether each is a folder, as the list groups them.
struct Listed {
  std::string name;
  bool folder;
};

std::vector<Listed> ListedNames(const std::string& folder, std::size_t count = kEntries) {
  std::vector<std::string> names(std::begin(kLinks), std::end(kLinks));
  for (std::size_t i = 0; i < count; ++i) names.push_back(NameOf(i));
  std::vector<Listed> listed;
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (const std::string& name : names) {
    struct stat st;
    listed.push_back({name, fstatat(fd, name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode)});
  }
  close(fd);
  return listed;
}

struct LookedUp {
  std::vector<ReferenceEntry> folders, files;
};

LookedUp LookUpAll(const std::string& folder, const std::vector<Listed>& listed, bool hidden) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  LookedUp looked;
  for (const Listed& entry : listed) {
    if (!hidden && entry.name.front() == '.') continue;
    (entry.folder ? looked.folders : looked.files)
        .push_back(testing_support::ReferenceLookUp(fd, entry.name));
  }
  close(fd);
  return looked;
}

// "..", the folders, then the files, each group in the order given.
std::vector<std::string> Expected(LookedUp looked, SortOrder order) {
  const auto key = static_cast<ReferenceKey>(static_cast<int>(order.key));
  const bool by_date = order.key == SortKey::Date;
  testing_support::ReferenceSort(looked.folders, by_date ? ReferenceKey::Date : ReferenceKey::Name,
                                 order.descending);
  testing_support::ReferenceSort(looked.files, key, order.descending);
  std::vector<std::string> rows{".."};
  for (const ReferenceEntry& entry : looked.folders) rows.push_back(entry.name);
  for (const ReferenceEntry& entry : looked.files) rows.push_back(entry.name);
  return rows;
}

// The same with every entry looked up now.
std::vector<std::string> Expected(const std::string& folder, const std::vector<Listed>& listed,
                                  SortOrder order, bool hidden) {
  return Expected(LookUpAll(folder, listed, hidden), order);
}

// Draws a screen from `top`, as the dialog does at each report.
ProgressReport Drawing(const FolderBrowser& browser, std::size_t top, int* reports) {
  return [&browser, top, reports](std::size_t, std::size_t) {
    ++*reports;
    for (std::size_t i = top; i < top + 64 && i < browser.row_count(); ++i) {
      (void)browser.row(i).name.size();
      (void)browser.Details(i);
    }
    return true;
  };
}

class BrowserOrdersTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeEntries(t, kEntries); }
  TempFolder t{testing_support::FastScratchParent(kEntries + 10, 1 << 20)};
};

TEST_F(BrowserOrdersTest, EveryOrderBothWaysAfterEndWhileTheScreenIsDrawn) {
  FolderBrowser browser = BrowserOn(t.path());
  const std::vector<Listed> listed = ListedNames(t.path());
  // Gone after the listing was read: not found when looked up.
  for (std::size_t i = 1; i < 60; i += 8) ASSERT_EQ(unlink((t / NameOf(i)).c_str()), 0);
  browser.SetShowHidden(true);
  int reports = 0;
  for (const SortOrder order : kOrders) {
    (void)browser.row(browser.row_count() - 1);  // End
    const std::size_t top = browser.row_count() - 20;
    const FolderBrowser::RowKey selected = browser.KeyOf(top + 5);
    const std::string selected_name(browser.row(top + 5).name);
    ASSERT_TRUE(browser.SetSortOrder(order, Drawing(browser, top, &reports), kEveryBlock, top));
    EXPECT_EQ(Rows(browser), Expected(t.path(), listed, order, true)) << OrderName(order);
    EXPECT_EQ(browser.row(browser.RowOf(selected)).name, selected_name) << OrderName(order);
  }
  // The look-ups reported, so the screen was drawn while they went on.
  EXPECT_GT(reports, 0);
}

TEST_F(BrowserOrdersTest, HiddenNamesAndTypesShownLaterJoinTheOrder) {
  FolderBrowser browser = BrowserOn(t.path());
  const std::vector<Listed> listed = ListedNames(t.path());
  for (const SortOrder order : kOrders) {
    browser.SetShowHidden(false);
    browser.SetFilterIndex(0);
    int reports = 0;
    ASSERT_TRUE(browser.SetSortOrder(order, Drawing(browser, 0, &reports), kEveryBlock));
    (void)browser.row(40);
    browser.SetFilterIndex(testing_support::kAllFilter);
    browser.SetShowHidden(true);
    EXPECT_EQ(Rows(browser), Expected(t.path(), listed, order, true)) << OrderName(order);
  }
}

TEST_F(BrowserOrdersTest, AnotherOrderOfSizeAndDateLooksNothingUpAgain) {
  FolderBrowser browser = BrowserOn(t.path());
  const std::vector<Listed> listed = ListedNames(t.path());
  auto expected = [&](SortOrder order) { return Expected(t.path(), listed, order, false); };
  ASSERT_TRUE(browser.SetSortOrder({SortKey::Date, false}));
  EXPECT_EQ(Rows(browser), expected({SortKey::Date, false}));
  const std::vector<std::string> falling = expected({SortKey::Date, true});
  const std::vector<std::string> by_size = expected({SortKey::Size, false});
  // Files change on the disk: orders made from what the rows hold still
  // show them as they were looked up.
  for (std::size_t i = 1; i < kEntries; i += 97) {
    ASSERT_EQ(truncate((t / NameOf(i)).c_str(), 123'456), 0);
    const struct timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    ASSERT_EQ(utimensat(AT_FDCWD, (t / NameOf(i)).c_str(), times, 0), 0);
  }
  ASSERT_NE(expected({SortKey::Date, true}), falling);
  ASSERT_NE(expected({SortKey::Size, false}), by_size);
  ASSERT_TRUE(browser.SetSortOrder({SortKey::Date, true}));
  EXPECT_EQ(Rows(browser), falling);
  ASSERT_TRUE(browser.SetSortOrder({SortKey::Size, false}));
  EXPECT_EQ(Rows(browser), by_size);
  // The name order lets the keys go: back to size, they are looked up anew.
  ASSERT_TRUE(browser.SetSortOrder({SortKey::Name, false}));
  ASSERT_TRUE(browser.SetSortOrder({SortKey::Size, false}));
  EXPECT_EQ(Rows(browser), expected({SortKey::Size, false}));
}

TEST_F(BrowserOrdersTest, AStoppedOrderLeavesTheOneBefore) {
  // A stop that comes once every block is taken leaves the work whole, and
  // under the sanitizers fifty blocks or so are looked up while the threads
  // start: so many blocks that some are still left then.
  constexpr std::size_t kMany = 200'000;
  TempFolder many{testing_support::FastScratchParent(kMany + 10, 1 << 20)};
  MakeEntries(many, kMany);
  FolderBrowser browser = BrowserOn(many.path());
  const std::vector<Listed> listed = ListedNames(many.path(), kMany);
  ASSERT_TRUE(browser.SetSortOrder({SortKey::Type, true}));
  const std::vector<std::string> before = Rows(browser);
  ASSERT_EQ(before, Expected(many.path(), listed, {SortKey::Type, true}, false));
  auto stop = [](std::size_t, std::size_t) { return false; };
  EXPECT_FALSE(browser.SetSortOrder({SortKey::Date, false}, stop, kEveryBlock));
  EXPECT_EQ(browser.sort_order(), (SortOrder{SortKey::Type, true}));
  EXPECT_EQ(Rows(browser), before);
}

// A million names: End, then each order both ways, each row where a plain
// sort puts it.
TEST(BrowserOrdersAtAMillion, EndThenEachOrderBothWays) {
  constexpr std::size_t kMillion = 1'000'000;
  TempFolder t{testing_support::FastScratchParent(kMillion + 10, 64 << 20)};
  std::vector<Listed> listed;
  listed.reserve(kMillion);
  for (std::size_t i = 0; i < kMillion; ++i) {
    const std::string name = NameOf(i);
    const std::string path = t / name;
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    // Sizes and dates from a few values for one name in ten; the rest alike.
    if (i % 10 == 0) {
      ASSERT_EQ(ftruncate(fd, static_cast<off_t>(i % 7) * 100), 0);
      const struct timespec times[2] = {{static_cast<time_t>(1'000'000 + i % 13), 0},
                                        {static_cast<time_t>(1'000'000 + i % 13), 0}};
      ASSERT_EQ(futimens(fd, times), 0);
    }
    close(fd);
    listed.push_back({name, false});
  }
  FolderBrowser browser = BrowserOn(t.path());
  browser.SetShowHidden(true);
  ASSERT_EQ(browser.row_count(), kMillion + 1);
  const LookedUp looked = LookUpAll(t.path(), listed, true);
  for (const SortOrder order : kOrders) {
    (void)browser.row(browser.row_count() - 1);  // End
    int reports = 0;
    const std::size_t top = browser.row_count() - 30;
    ASSERT_TRUE(browser.SetSortOrder(order, Drawing(browser, top, &reports), {}, top));
    const std::vector<std::string> want = Expected(looked, order);
    ASSERT_EQ(browser.row_count(), want.size()) << OrderName(order);
    std::size_t wrong = 0, first_wrong = want.size();
    for (std::size_t i = 0; i < want.size(); ++i) {
      if (browser.row(i).name == want[i]) continue;
      if (wrong++ == 0) first_wrong = i;
    }
    EXPECT_EQ(wrong, 0u) << OrderName(order) << ": first at row " << first_wrong;
  }
}

}  // namespace
}  // namespace file_dialog
