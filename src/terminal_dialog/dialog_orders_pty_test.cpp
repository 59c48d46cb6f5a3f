// Sorting a big folder by date and size in a pseudo-terminal. On one
// processor the look-ups of its entries outlast the first progress report,
// so the list is drawn while they go on; the orders shown after them are
// checked against orders worked out here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testing/dialog_waits.h"
#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/temp_folder.h"

namespace {

using testing_support::ExitStatus;
using testing_support::PtyKey;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::TempFolder;

// Only for waiting: reading, looking up and sorting 200,000 names under the
// sanitizers on a busy machine of two cores.
constexpr std::chrono::seconds kBigFolderDeadline{90};

constexpr int kRows = 24;  // the terminal's
constexpr int kFiles = 200000;
constexpr int kOldest = 123457;             // neither first nor last by name
constexpr std::int64_t kBase = 1700000000;  // 2023-11-14 22:13:20 UTC
constexpr std::int64_t kYear = 365 * 24 * 3600;

struct MadeFile {
  std::string name;
  std::int64_t modified;
  std::int64_t size;
};

std::string NameOf(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "f%06d.bas", i);
  return name;
}

// Each file a minute apart from the others in an order unlike the names'
// (7919 is prime to the count, so no two share a minute), the oldest a year
// before all; sizes take a thousand values, so that many tie and go by name.
// Sizes are holes, which take no room.
std::vector<MadeFile> MakeFiles(const std::string& folder) {
  std::vector<MadeFile> made;
  made.reserve(kFiles);
  for (int i = 0; i < kFiles; ++i) {
    const std::int64_t step = static_cast<std::int64_t>(i) * 7919 % kFiles;
    MadeFile file{NameOf(i), i == kOldest ? kBase - kYear : kBase + step * 60,
                  static_cast<std::int64_t>(i) * 104729 % 1000};
    const std::string path = folder + "/" + file.name;
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) {
      ADD_FAILURE() << path;
      return {};
    }
    const struct timespec times[2] = {{file.modified, 0}, {file.modified, 0}};
    const bool set = ftruncate(fd, file.size) == 0 && futimens(fd, times) == 0;
    close(fd);
    if (!set) {
      ADD_FAILURE() << path;
      return {};
    }
    made.push_back(std::move(file));
  }
  return made;
}

// The names in an order; the names are all as long and in one case, so
// plain comparison is the dialog's order by name.
template <class Less>
std::vector<std::string> Names(std::vector<MadeFile> files, Less less) {
  std::sort(files.begin(), files.end(), less);
  std::vector<std::string> names;
  names.reserve(files.size());
  for (MadeFile& file : files) names.push_back(std::move(file.name));
  return names;
}

std::string DateText(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}

class OrdersPty : public ::testing::Test {
 protected:
  // One list row as the screen shows it: its name and whether it is the
  // selected (highlighted) one.
  struct Shown {
    std::string name;
    bool selected;
  };

  // The list's rows, top to bottom: those between the side borders whose
  // text starts right after the left one.
  std::vector<Shown> ListRows() {
    std::vector<Shown> rows;
    const std::string border = "\xE2\x94\x82 ";  // U+2502 and a blank
    for (int r = 0; r < kRows; ++r) {
      const std::string row = pty->Row(r);
      if (row.compare(0, border.size(), border) != 0) continue;
      const std::size_t end = row.find(' ', border.size());
      if (end == border.size()) continue;
      rows.push_back({row.substr(border.size(), end - border.size()), pty->LookAt(r, 2).reverse});
    }
    return rows;
  }

  // Empty when the list shows a run of files in order (at its top when
  // at_top, under "../"), with the one file selected; else what is wrong.
  std::string Mismatch(const std::vector<std::string>& order, const std::string& selected,
                       bool at_top) {
    std::vector<Shown> rows = ListRows();
    int highlighted = 0;
    for (const Shown& row : rows) {
      if (!row.selected) continue;
      if (row.name != selected) return row.name + " is selected";
      ++highlighted;
    }
    if (highlighted != 1) return std::to_string(highlighted) + " rows selected";
    if (at_top) {
      if (rows.empty() || rows.front().name != "../") return "no ../ on top";
      rows.erase(rows.begin());
    }
    if (rows.size() < 10) return "only " + std::to_string(rows.size()) + " file rows";
    const auto first = std::find(order.begin(), order.end(), rows.front().name);
    if (first == order.end()) return rows.front().name + " is not a file made";
    if (at_top && first != order.begin()) return rows.front().name + " is on top";
    if (static_cast<std::size_t>(order.end() - first) < rows.size()) return "too few after";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::string& due = first[static_cast<std::ptrdiff_t>(i)];
      if (rows[i].name != due) return rows[i].name + " where " + due + " belongs";
    }
    return "";
  }

  // Waits for the order's heading (and message, if any) and for the list
  // to match; a program that ended is not waited for.
  ::testing::AssertionResult WaitForOrder(const std::string& message, const std::string& heading,
                                          const std::vector<std::string>& order,
                                          const std::string& selected, bool at_top) {
    std::string last;
    bool ended = false;
    ::testing::AssertionResult shown = pty->WaitUntil(
        [&] {
          ended = pty->ProcessState() == 0;
          last = Mismatch(order, selected, at_top);
          return ended ||
                 ((message.empty() || pty->Find(message)) && pty->Find(heading) && last.empty());
        },
        message + " " + heading + ", " + selected + " selected", kBigFolderDeadline);
    if (ended) {
      ExitStatus status;
      pty->WaitForExit(status);
      return ::testing::AssertionFailure() << "the program ended (exit code " << status.code
                                           << ", signal " << status.signal << ")\n"
                                           << pty->Screen();
    }
    if (!shown) shown << "\nthe list: " << last;
    return shown;
  }

  TempFolder folder;
  std::unique_ptr<PtySession> pty;
};

TEST_F(OrdersPty, ManyFilesSortByDateBothWaysAndBySizeKeepingTheSelection) {
  TempFolder scratch(testing_support::FastScratchParent(kFiles + 10, kFiles * 512ULL));
  const std::string big = scratch.Folder("big");
  const std::vector<MadeFile> files = MakeFiles(big);
  ASSERT_EQ(files.size(), static_cast<std::size_t>(kFiles));
  const std::vector<std::string> by_name =
      Names(files, [](const MadeFile& a, const MadeFile& b) { return a.name < b.name; });
  const std::vector<std::string> by_date =
      Names(files, [](const MadeFile& a, const MadeFile& b) { return a.modified < b.modified; });
  const std::vector<std::string> by_date_falling(by_date.rbegin(), by_date.rend());
  const std::vector<std::string> by_size = Names(files, [](const MadeFile& a, const MadeFile& b) {
    return a.size != b.size ? a.size < b.size : a.name < b.name;
  });
  const std::string oldest = NameOf(kOldest), last = NameOf(kFiles - 1);
  ASSERT_EQ(by_date.front(), oldest);

  PtyOptions options;
  options.directory = folder.path();
  options.arguments = {big + "/x.bas"};
  options.rows = kRows;
  options.environment.push_back("TZ=UTC");
  options.one_cpu = true;
  pty = std::make_unique<PtySession>(std::move(options));
  ASSERT_TRUE(pty->WaitForText(testing_support::kBanner));
  pty->Type("load\r");
  ASSERT_TRUE(testing_support::WaitForDialogRead(*pty, kBigFolderDeadline));
  pty->Alt('i');
  pty->Press(PtyKey::End);
  ASSERT_TRUE(pty->WaitForText("[" + last, kBigFolderDeadline));
  EXPECT_TRUE(pty->WaitUntil([&] { return Mismatch(by_name, last, false).empty(); },
                             "the last names, the last selected"));

  // The file selected stays selected, now among the files of its date.
  pty->Alt('3');
  ASSERT_TRUE(WaitForOrder("By date, rising", "Modified ^", by_date, last, false));
  const MadeFile& last_made = files.back();
  EXPECT_TRUE(pty->WaitForText(" bytes  " + DateText(last_made.modified)));
  pty->Press(PtyKey::Home);
  ASSERT_TRUE(WaitForOrder("", "Modified ^", by_date, "../", true));
  EXPECT_TRUE(pty->WaitForText("2022-11-14 22:13")) << "the oldest file's date";

  // Falling, the oldest, selected before, is the last row.
  pty->Press(PtyKey::Down);
  ASSERT_TRUE(pty->WaitForText("[" + oldest));
  pty->Alt('3');
  ASSERT_TRUE(WaitForOrder("By date, falling", "Modified v", by_date_falling, oldest, false));
  const std::vector<Shown> rows = ListRows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back().name, oldest);
  EXPECT_TRUE(rows.back().selected);

  pty->Alt('2');
  ASSERT_TRUE(WaitForOrder("By size, rising", "Size ^", by_size, oldest, false));
  EXPECT_TRUE(pty->WaitForText("  " + DateText(kBase - kYear)));
  pty->Press(PtyKey::Home);
  ASSERT_TRUE(WaitForOrder("", "Size ^", by_size, "../", true));

  pty->Press(PtyKey::Escape);
  ASSERT_TRUE(pty->WaitForText("cancel pressed", kBigFolderDeadline));
  pty->Type("quit\r");
  ExitStatus status;
  ASSERT_TRUE(pty->WaitForExit(status, kBigFolderDeadline));
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
}

}  // namespace
