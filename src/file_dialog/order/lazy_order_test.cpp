#include "file_dialog/order/lazy_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file_dialog/order/natural_order.h"
#include "testing/temp_folder.h"

namespace file_dialog {
namespace {

using testing_support::TempFolder;

// Big enough that growing the sorted part takes every path: a partial sort,
// nth_element with a sort, and the final full sort.
class LazyOrderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    unsigned seed = 12345;
    for (int i = 0; i < 20000; ++i) {
      seed = seed * 1103515245 + 12345;
      const char* stems[] = {"file", "File", "data_", "a", "img"};
      folder_->File(stems[seed % 5] + std::to_string(seed % 100000) + "_" + std::to_string(i) +
                    ".bas");
    }
    listing_ = new FolderListing;
    ASSERT_EQ(listing_->Read(*folder_ / ""), 0);
  }
  static void TearDownTestSuite() {
    delete listing_;
    delete folder_;
  }

  std::vector<std::string> Expected() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < listing_->size(); ++i) names.emplace_back(listing_->name(i));
    std::sort(names.begin(), names.end(), NameLess);
    return names;
  }

  LazyOrder Fresh() const {
    LazyOrder order;
    order.Clear(listing_->size());
    for (std::size_t i = 0; i < listing_->size(); ++i) {
      order.Add(static_cast<std::uint32_t>(i), listing_->name(i));
    }
    return order;
  }

  static TempFolder* folder_;
  static FolderListing* listing_;
};

TempFolder* LazyOrderTest::folder_ = nullptr;
FolderListing* LazyOrderTest::listing_ = nullptr;

TEST_F(LazyOrderTest, EveryWayOfAskingGivesTheFullOrder) {
  const std::vector<std::string> expected = Expected();
  const std::vector<std::vector<std::size_t>> visits = {
      {},                         // row by row from the top
      {19999},                    // End first
      {0, 30, 500, 3000, 12000},  // paging further and further
      {5000, 10, 6000},
  };
  for (const auto& visit : visits) {
    LazyOrder order = Fresh();
    for (std::size_t pos : visit) {
      EXPECT_EQ(listing_->name(order.At(pos, *listing_, 10)), expected[pos]) << pos;
    }
    for (std::size_t pos = 0; pos < expected.size(); ++pos) {
      ASSERT_EQ(listing_->name(order.At(pos, *listing_, 10)), expected[pos]) << pos;
    }
  }
}

TEST_F(LazyOrderTest, FirstScreenSortsOnlyItsShare) {
  LazyOrder order = Fresh();
  order.At(0, *listing_, 40);
  EXPECT_EQ(order.sorted(), 40u);
  order.At(19999, *listing_, 40);
  EXPECT_EQ(order.sorted(), 20000u);
}

// As when a folder arrives in pieces: what has been ordered (nothing, a
// screen, or all there was) takes in the newcomers that belong among it, and
// an entry's position follows it.
TEST_F(LazyOrderTest, PiecesArrivingKeepTheOrderedPartAFullSortsStart) {
  const std::size_t everything = static_cast<std::size_t>(-1);
  for (std::size_t ordered_first : {std::size_t{0}, std::size_t{40}, everything}) {
    SCOPED_TRACE(ordered_first);
    LazyOrder order;
    order.Clear(listing_->size());
    std::vector<std::string> so_far;
    std::uint32_t followed = 0;
    bool following = false;
    for (std::size_t start = 0; start < listing_->size(); start += 3000) {
      const std::size_t first_new = order.size();
      for (std::size_t i = start; i < std::min(listing_->size(), start + 3000); ++i) {
        order.Add(static_cast<std::uint32_t>(i), listing_->name(i));
        so_far.emplace_back(listing_->name(i));
      }
      order.Settle(first_new, *listing_);
      std::sort(so_far.begin(), so_far.end(), NameLess);
      for (std::size_t pos = 0; pos < order.sorted(); ++pos) {
        ASSERT_EQ(listing_->name(order.At(pos, *listing_, 0)), so_far[pos]) << pos;
      }
      if (following) {
        const std::size_t at = order.PositionOf(followed, *listing_);
        ASSERT_LT(at, so_far.size());
        EXPECT_EQ(listing_->name(order.At(at, *listing_, 0)), listing_->name(followed));
      }
      if (start == 0 && ordered_first > 0) {
        order.At(std::min(ordered_first, order.size()) - 1, *listing_, 0);
        followed = order.At(order.sorted() / 2, *listing_, 0);
        following = true;
      }
    }
    for (std::size_t pos = 0; pos < so_far.size(); ++pos) {
      ASSERT_EQ(listing_->name(order.At(pos, *listing_, 10)), so_far[pos]) << pos;
    }
  }
}

TEST_F(LazyOrderTest, PositionOfARowNotYetOrderedOrdersIt) {
  LazyOrder order = Fresh();
  order.At(0, *listing_, 40);
  const std::vector<std::string> expected = Expected();
  const std::string& wanted = expected[15000];
  std::uint32_t index = 0;
  while (listing_->name(index) != wanted) ++index;
  const std::size_t at = order.PositionOf(index, *listing_);
  EXPECT_EQ(at, 15000u);
  EXPECT_EQ(listing_->name(order.At(at, *listing_, 0)), wanted);
}

}  // namespace
}  // namespace file_dialog
