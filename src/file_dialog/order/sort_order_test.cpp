#include "file_dialog/order/sort_order.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "testing/temp_folder.h"
#include "text/ascii_case.h"

namespace file_dialog {
namespace {

using testing_support::TempFolder;

struct FixtureFile {
  const char* name;
  std::size_t size;
  std::int64_t modified_s;
};

// Names in other cases, equal sizes, equal dates, one type in two cases and
// two types alike in their first eight letters.
const FixtureFile kFiles[] = {
    {"b.txt", 10, 300},          {"A.bas", 10, 100},          {"c.BAS", 5, 100},
    {"file10.bas", 0, 200},      {"file2.bas", 0, 200},       {"README", 7, 50},
    {".profile", 1, 400},        {"x.tar.gz", 100, 10},       {"Y.Txt", 10, 300},
    {"z.longextension1", 3, 20}, {"y.longextension2", 3, 20},
};

class SortOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const FixtureFile& file : kFiles) {
      std::string path = folder_ / file.name;
      std::ofstream(path) << std::string(file.size, 'x');
      struct timespec times[2] = {{file.modified_s, 0}, {file.modified_s, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    ASSERT_EQ(listing_.Read(folder_.path()), 0);
    fd_ = open(folder_.path().c_str(), O_RDONLY | O_DIRECTORY);
  }
  void TearDown() override { close(fd_); }

  std::vector<std::string> Sorted(SortOrder order) {
    KeyedOrder keyed(order);
    keyed.Clear(listing_.size());
    for (std::size_t i = 0; i < listing_.size(); ++i) {
      keyed.Add(static_cast<std::uint32_t>(i), listing_.name(i));
    }
    EXPECT_TRUE(keyed.ReadDetails(fd_, listing_));
    std::vector<std::string> names;
    for (std::size_t pos = 0; pos < keyed.size(); ++pos) {
      names.emplace_back(listing_.name(keyed.At(pos, listing_, 3)));
    }
    return names;
  }

  TempFolder folder_;
  FolderListing listing_;
  int fd_ = -1;
};

TEST_F(SortOrderTest, EachOrderWithItsTies) {
  struct Case {
    SortOrder order;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{SortKey::Name, false},
       {".profile", "A.bas", "b.txt", "c.BAS", "file2.bas", "file10.bas", "README", "x.tar.gz",
        "y.longextension2", "Y.Txt", "z.longextension1"}},
      {{SortKey::Size, false},
       {"file2.bas", "file10.bas", ".profile", "y.longextension2", "z.longextension1", "c.BAS",
        "README", "A.bas", "b.txt", "Y.Txt", "x.tar.gz"}},
      {{SortKey::Date, false},
       {"x.tar.gz", "y.longextension2", "z.longextension1", "README", "A.bas", "c.BAS", "file2.bas",
        "file10.bas", "b.txt", "Y.Txt", ".profile"}},
      // No type first; BAS and bas are one type; the long types differ
      // only past their eighth letter.
      {{SortKey::Type, false},
       {".profile", "README", "A.bas", "c.BAS", "file2.bas", "file10.bas", "x.tar.gz",
        "z.longextension1", "y.longextension2", "b.txt", "Y.Txt"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sorted(c.order), c.names) << static_cast<int>(c.order.key);
    // Falling is the same list the other way round, ties included.
    std::vector<std::string> reversed(c.names.rbegin(), c.names.rend());
    EXPECT_EQ(Sorted({c.order.key, true}), reversed) << static_cast<int>(c.order.key);
  }
}

TEST(SortOrderRulesTest, FoldersAndTypes) {
  EXPECT_EQ(FolderOrder({SortKey::Size, true}), (SortOrder{SortKey::Name, true}));
  EXPECT_EQ(FolderOrder({SortKey::Type, false}), (SortOrder{SortKey::Name, false}));
  EXPECT_EQ(FolderOrder({SortKey::Date, true}), (SortOrder{SortKey::Date, true}));
  const std::pair<const char*, const char*> types[] = {
      {"a.bas", "bas"}, {".profile", ""}, {"README", ""}, {"x.tar.gz", "gz"},
      {"a.", ""},       {"..x", "x"},     {"", ""},
  };
  for (const auto& [name, type] : types) EXPECT_EQ(TypeOf(name), type) << name;
}

// Big enough that every way of growing the ordered part is taken.
TEST(KeyedOrderTest, EveryWayOfAskingGivesTheFullOrder) {
  TempFolder folder;
  const char* types[] = {"bas", "TXT", "txt", "jpeg", "", "Bas", "extension10", "Extension9"};
  unsigned seed = 7;
  for (int i = 0; i < 12000; ++i) {
    seed = seed * 1103515245 + 12345;
    std::string type = types[seed % 8];
    folder.File("f" + std::to_string(seed % 5000) + "_" + std::to_string(i) +
                (type.empty() ? "" : "." + type));
  }
  FolderListing listing;
  ASSERT_EQ(listing.Read(folder.path()), 0);
  auto build = [&](SortOrder order) {
    KeyedOrder keyed(order);
    keyed.Clear(listing.size());
    for (std::size_t i = 0; i < listing.size(); ++i) {
      keyed.Add(static_cast<std::uint32_t>(i), listing.name(i));
    }
    return keyed;
  };
  for (SortOrder order : {SortOrder{SortKey::Name, true}, SortOrder{SortKey::Type, false},
                          SortOrder{SortKey::Type, true}}) {
    KeyedOrder full = build(order);
    full.SortAll(listing);
    std::vector<std::string> expected;
    for (std::size_t pos = 0; pos < full.size(); ++pos) {
      expected.emplace_back(listing.name(full.At(pos, listing, 0)));
    }
    // Each neighbour pair is in order by the rule itself.
    for (std::size_t i = 1; i < expected.size(); ++i) {
      std::string type_a(TypeOf(expected[i - 1])), type_b(TypeOf(expected[i]));
      for (std::string* type : {&type_a, &type_b}) {
        for (char& c : *type) c = text::FoldAscii(c);
      }
      int name = CompareNames(expected[i - 1], expected[i]);
      int sign = order.descending ? -1 : 1;
      if (order.key == SortKey::Type && type_a != type_b) {
        ASSERT_LT(type_a.compare(type_b) * sign, 0) << expected[i - 1] << " " << expected[i];
      } else {
        ASSERT_LT(name * sign, 0) << expected[i - 1] << " " << expected[i];
      }
    }
    for (const std::vector<std::size_t>& visit :
         std::vector<std::vector<std::size_t>>{{}, {11999}, {0, 40, 600, 5000}, {3000, 5}}) {
      KeyedOrder lazy = build(order);
      for (std::size_t pos : visit) {
        ASSERT_EQ(listing.name(lazy.At(pos, listing, 10)), expected[pos]) << pos;
      }
      for (std::size_t pos = 0; pos < expected.size(); ++pos) {
        ASSERT_EQ(listing.name(lazy.At(pos, listing, 10)), expected[pos]) << pos;
      }
    }
  }
}

// Several blocks of rows, looked up on several threads at once.
TEST(KeyedOrderTest, SizesReadAcrossTheCores) {
  TempFolder folder;
  for (int i = 0; i < 5000; ++i) {
    std::ofstream(folder / ("n" + std::to_string(i))) << std::string(i * 7919 % 13, 'x');
  }
  FolderListing listing;
  ASSERT_EQ(listing.Read(folder.path()), 0);
  int fd = open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
  KeyedOrder keyed({SortKey::Size, true});
  keyed.Clear(listing.size());
  for (std::size_t i = 0; i < listing.size(); ++i) {
    keyed.Add(static_cast<std::uint32_t>(i), listing.name(i));
  }
  ASSERT_TRUE(keyed.ReadDetails(fd, listing));
  close(fd);
  auto size_of = [](std::string_view name) {
    return std::stoi(std::string(name.substr(1))) * 7919 % 13;
  };
  std::string_view before = listing.name(keyed.At(0, listing, 40));
  EXPECT_EQ(size_of(before), 12);
  for (std::size_t pos = 1; pos < keyed.size(); ++pos) {
    std::string_view name = listing.name(keyed.At(pos, listing, 40));
    ASSERT_TRUE(size_of(before) > size_of(name) ||
                (size_of(before) == size_of(name) && CompareNames(before, name) > 0))
        << before << " " << name;
    before = name;
  }
}

}  // namespace
}  // namespace file_dialog
