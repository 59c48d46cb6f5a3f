#include "file_dialog/order/entry_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file_dialog/order/natural_order.h"

namespace file_dialog {
namespace {

FolderListing SomeNames() {
  FolderListing listing;
  const char* types[] = {"bas", "TXT", "", "Bas", "jpeg"};
  unsigned seed = 5;
  for (int i = 0; i < 9000; ++i) {
    seed = seed * 1103515245 + 12345;
    std::string type = types[(seed >> 4) % 5];
    listing.Add("n" + std::to_string(seed % 7000) + "_" + std::to_string(i) +
                    (type.empty() ? "" : "." + type),
                false);
  }
  return listing;
}

// The order written plainly, for the orders that need no disk.
bool Before(SortOrder order, std::string_view a, std::string_view b) {
  if (order.descending) std::swap(a, b);
  if (order.key == SortKey::Type) {
    std::string ta(TypeOf(a)), tb(TypeOf(b));
    for (std::string* t : {&ta, &tb}) {
      for (char& c : *t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (ta != tb) return ta < tb;
  }
  return NameLess(a, b);
}

// As a folder read in pieces: what is ordered (a screen, or everything so
// far) takes in the newcomers that belong among it, and a row is followed.
TEST(EntryOrderTest, PiecesArrivingInEveryOrder) {
  const FolderListing listing = SomeNames();
  for (SortOrder order : {SortOrder{}, SortOrder{SortKey::Name, true},
                          SortOrder{SortKey::Type, false}, SortOrder{SortKey::Type, true}}) {
    for (bool everything : {false, true}) {
      SCOPED_TRACE(static_cast<int>(order.key) * 10 + order.descending * 2 + everything);
      EntryOrder rows(order);
      EXPECT_EQ(rows.order(), order);
      rows.Clear(listing.size());
      std::vector<std::string> so_far;
      std::uint32_t followed = 0;
      for (std::size_t start = 0; start < listing.size(); start += 2000) {
        const std::size_t first_new = rows.size();
        for (std::size_t i = start; i < std::min(listing.size(), start + 2000); ++i) {
          rows.Add(static_cast<std::uint32_t>(i), listing.name(i));
          so_far.emplace_back(listing.name(i));
        }
        rows.Settle(first_new, listing);
        std::sort(so_far.begin(), so_far.end(),
                  [&](const std::string& a, const std::string& b) { return Before(order, a, b); });
        if (start == 0) {
          if (everything) rows.SortAll(listing);
          followed = rows.At(everything ? 1500 : 20, listing, 40);
        }
        const std::size_t at = rows.PositionOf(followed, listing);
        ASSERT_LT(at, so_far.size());
        EXPECT_EQ(listing.name(rows.At(at, listing, 0)), listing.name(followed));
        for (std::size_t pos = 0; pos < 60; ++pos) {
          ASSERT_EQ(listing.name(rows.At(pos, listing, 40)), so_far[pos]) << pos;
        }
      }
      for (std::size_t pos = 0; pos < so_far.size(); ++pos) {
        ASSERT_EQ(listing.name(rows.At(pos, listing, 40)), so_far[pos]) << pos;
      }
    }
  }
}

TEST(EntryOrderTest, KeptRowsStayInOrder) {
  const FolderListing listing = SomeNames();
  for (SortOrder order : {SortOrder{}, SortOrder{SortKey::Type, true}}) {
    EntryOrder rows(order);
    rows.Clear(listing.size());
    for (std::size_t i = 0; i < listing.size(); ++i) {
      rows.Add(static_cast<std::uint32_t>(i), listing.name(i));
    }
    rows.At(0, listing, 40);
    auto keep = [&](std::uint32_t index) {
      return listing.name(index).find("7") != std::string::npos;
    };
    EntryOrder kept = rows.Kept(keep);
    EXPECT_EQ(kept.order(), order);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < listing.size(); ++i) {
      if (keep(static_cast<std::uint32_t>(i))) expected.emplace_back(listing.name(i));
    }
    std::sort(expected.begin(), expected.end(),
              [&](const std::string& a, const std::string& b) { return Before(order, a, b); });
    ASSERT_EQ(kept.size(), expected.size());
    for (std::size_t pos = 0; pos < expected.size(); ++pos) {
      ASSERT_EQ(listing.name(kept.At(pos, listing, 40)), expected[pos]) << pos;
    }
  }
}

}  // namespace
}  // namespace file_dialog
