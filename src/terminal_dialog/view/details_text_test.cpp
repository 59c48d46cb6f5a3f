#include "terminal_dialog/view/details_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <set>

namespace terminal_dialog {
namespace {

using file_dialog::EntryKind;
using file_dialog::FullDetails;

// Dates are shown in local time; these tests fix it to UTC.
class UtcTime : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    if (tz != nullptr) saved_ = tz;
    had_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (had_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::string saved_;
  bool had_ = false;
};

TEST(SizeTextTest, ReadableUnitsRoundedUp) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0 B"},
      {1, "1 B"},
      {1023, "1023 B"},
      {1024, "1.0 KB"},
      {1025, "1.1 KB"},  // never shown smaller than it is
      {1536, "1.5 KB"},
      {10 * 1024 - 1, "10 KB"},
      {10 * 1024, "10 KB"},
      {10 * 1024 + 1, "11 KB"},
      {1023 * 1024, "1023 KB"},
      {1024 * 1024 - 1, "1.0 MB"},
      {1024 * 1024, "1.0 MB"},
      {5ull << 30, "5.0 GB"},
      {std::numeric_limits<std::uint64_t>::max(), "16 EB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(SizeText(bytes), text) << bytes;
}

TEST(SizeTextTest, EverySizeFitsItsColumn) {
  for (int shift = 0; shift < 64; ++shift) {
    std::uint64_t power = std::uint64_t{1} << shift;
    for (std::uint64_t bytes : {power - 1, power, power + 1, power / 1024 * 1023, power * 3 / 2}) {
      std::string column = SizeColumn({bytes, 0, EntryKind::File});
      ASSERT_EQ(column.size(), kSizeWidth) << bytes << " '" << column << "'";
      ASSERT_NE(column.back(), ' ') << bytes;  // right-aligned
    }
  }
  // Only files, and links to them, have a size to show.
  for (EntryKind kind :
       {EntryKind::Folder, EntryKind::LinkToFolder, EntryKind::BrokenLink, EntryKind::Fifo,
        EntryKind::Socket, EntryKind::Device, EntryKind::Unknown}) {
    EXPECT_EQ(SizeColumn({4096, 0, kind}), std::string(kSizeWidth, ' '));
  }
  EXPECT_EQ(SizeColumn({4096, 0, EntryKind::LinkToFile}), " 4.0 KB");
  EXPECT_EQ(SizeColumn({4096, 0, EntryKind::Executable}), " 4.0 KB");
}

TEST_F(UtcTime, DatesAtOneWidth) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "1970-01-01 00:00:00"},
      {-1, "1969-12-31 23:59:59"},  // the second before, not after
      {1'700'000'000'999'999'999, "2023-11-14 22:13:20"},
      {std::numeric_limits<std::int64_t>::max(), "2262-04-11 23:47:16"},
      {std::numeric_limits<std::int64_t>::min(), "1677-09-21 00:12:43"},
  };
  for (const auto& [ns, text] : cases) {
    EXPECT_EQ(DateTimeText(ns), text) << ns;
    EXPECT_EQ(DateText(ns), std::string(text).substr(0, kDateWidth)) << ns;
  }
}

TEST(KindMarkTest, EachKindHasItsOwnMark) {
  const EntryKind kinds[] = {EntryKind::Unknown,    EntryKind::File,         EntryKind::Executable,
                             EntryKind::Folder,     EntryKind::LinkToFolder, EntryKind::LinkToFile,
                             EntryKind::BrokenLink, EntryKind::Fifo,         EntryKind::Socket,
                             EntryKind::Device};
  std::set<std::string_view> marks;
  for (EntryKind kind : kinds) marks.insert(KindMark(kind));
  EXPECT_EQ(marks.size(), std::size(kinds));
  // The ones ls -F has are as it has them.
  EXPECT_EQ(KindMark(EntryKind::Folder), "/");
  EXPECT_EQ(KindMark(EntryKind::Executable), "*");
  EXPECT_EQ(KindMark(EntryKind::LinkToFile), "@");
  EXPECT_EQ(KindMark(EntryKind::Fifo), "|");
  EXPECT_EQ(KindMark(EntryKind::Socket), "=");
  EXPECT_EQ(KindMark(EntryKind::File), "");
}

TEST(PermissionsTextTest, AsLsShowsThem) {
  const std::pair<mode_t, const char*> cases[] = {
      {S_IFREG | 0644, "-rw-r--r--"},  {S_IFDIR | 0755, "drwxr-xr-x"},
      {S_IFREG | 04755, "-rwsr-xr-x"}, {S_IFREG | 04644, "-rwSr--r--"},
      {S_IFREG | 02750, "-rwxr-s---"}, {S_IFREG | 02640, "-rw-r-S---"},
      {S_IFDIR | 01777, "drwxrwxrwt"}, {S_IFDIR | 01776, "drwxrwxrwT"},
      {S_IFLNK | 0777, "lrwxrwxrwx"},  {S_IFIFO | 0600, "prw-------"},
      {S_IFSOCK | 0755, "srwxr-xr-x"}, {S_IFCHR | 0666, "crw-rw-rw-"},
      {S_IFBLK | 0660, "brw-rw----"},  {S_IFREG | 0, "----------"},
  };
  for (const auto& [mode, text] : cases) EXPECT_EQ(PermissionsText(mode), text) << text;
}

TEST(CountTextTest, GroupsThousands) {
  EXPECT_EQ(GroupedNumber(0), "0");
  EXPECT_EQ(GroupedNumber(999), "999");
  EXPECT_EQ(GroupedNumber(1000), "1,000");
  EXPECT_EQ(GroupedNumber(1234567), "1,234,567");
  EXPECT_EQ(GroupedNumber(std::numeric_limits<std::uint64_t>::max()), "18,446,744,073,709,551,615");
  EXPECT_EQ(CountText(37, 10000), "37 of 10,000");
  EXPECT_EQ(CountText(0, 1000000), "0 of 1,000,000");
}

TEST_F(UtcTime, FullDetailsLine) {
  FullDetails file;
  file.entry = {1234, 0, EntryKind::File};
  file.mode = S_IFREG | 0644;
  file.owner = "ann";
  file.group = "users";
  EXPECT_EQ(FullDetailsText(file, "prog.bas"),
            "1,234 bytes  1970-01-01 00:00:00  -rw-r--r--  ann users");
  file.entry.size = 1;
  EXPECT_EQ(FullDetailsText(file, "prog.bas").substr(0, 8), "1 byte  ");

  // What the link's target and owner say is shown safely.
  FullDetails link = file;
  link.entry.kind = EntryKind::BrokenLink;
  link.mode = S_IFLNK | 0777;
  link.owner = "bob\x1b[2J";
  link.link_target = "../gone\n";
  EXPECT_EQ(FullDetailsText(link, "x"),
            "broken link  1970-01-01 00:00:00  lrwxrwxrwx  bob\\x1b[2J users  -> ../gone\\n");

  FullDetails device = file;
  device.entry.kind = EntryKind::Device;
  device.mode = S_IFCHR | 0666;
  device.device_major = 1;
  device.device_minor = 3;
  EXPECT_EQ(FullDetailsText(device, "null").substr(0, 14), "device 1, 3  1");

  FullDetails gone;
  gone.error = ENOENT;
  EXPECT_EQ(FullDetailsText(gone, "old\n"),
            "old\\n: cannot read its details: No such file or directory.");
}

}  // namespace
}  // namespace terminal_dialog
