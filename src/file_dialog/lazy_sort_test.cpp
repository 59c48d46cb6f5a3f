// The first screen where most names tie in their first eight key bytes: the
// rows are told apart by the next eight, and by the full name after that.
#include "file_dialog/lazy_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file_dialog/lazy_order.h"
#include "file_dialog/natural_order.h"
#include "file_dialog/sort_order.h"

namespace file_dialog {
namespace {

// 20,000 names in no order, most of one stem: some tie in sixteen key
// bytes too, and some differ only in case or leading zeros.
FolderListing TiedNames() {
  FolderListing listing;
  unsigned seed = 99;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245 + 12345;
    char name[80];
    const unsigned n = seed >> 8;
    switch (seed % 5) {
      case 0:
        std::snprintf(name, sizeof name, "Screenshot from 2024-01-%02u %u.png", n % 31, i);
        break;
      case 1:
        std::snprintf(name, sizeof name, "screenshot from 2024-01-%02u %u.PNG", n % 31, i);
        break;
      case 2:
        std::snprintf(name, sizeof name, "Screenshot from 2024-01-0%02u %u.png", n % 31, i);
        break;
      case 3:
        std::snprintf(name, sizeof name, "Screenshot_%u.longextension%u", i, n % 3);
        break;
      default:
        std::snprintf(name, sizeof name, "a%u", n % 50000);
        break;
    }
    EXPECT_TRUE(listing.Add(name, false));
  }
  return listing;
}

template <class Order>
std::vector<std::string> Visit(Order order, const FolderListing& listing,
                               const std::vector<std::size_t>& positions) {
  std::vector<std::string> names;
  for (std::size_t pos : positions) names.emplace_back(listing.name(order.At(pos, listing, 40)));
  return names;
}

template <class Order>
Order Filled(Order order, const FolderListing& listing) {
  order.Clear(listing.size());
  for (std::size_t i = 0; i < listing.size(); ++i) {
    order.Add(static_cast<std::uint32_t>(i), listing.name(i));
  }
  return order;
}

TEST(SortFrontTest, ManyTiedNamesGiveTheFullOrder) {
  const FolderListing listing = TiedNames();
  std::vector<std::string> all;
  for (std::size_t i = 0; i < listing.size(); ++i) all.emplace_back(listing.name(i));
  std::vector<std::size_t> front(100), back;
  for (std::size_t i = 0; i < front.size(); ++i) front[i] = i;
  for (std::size_t i = 0; i < all.size(); ++i) back.push_back(i);

  std::vector<std::string> rising = all;
  std::sort(rising.begin(), rising.end(), NameLess);
  // The first screens, then every row.
  EXPECT_EQ(Visit(Filled(LazyOrder(), listing), listing, front),
            std::vector<std::string>(rising.begin(), rising.begin() + 100));
  EXPECT_EQ(Visit(Filled(LazyOrder(), listing), listing, back), rising);

  std::vector<std::string> falling(rising.rbegin(), rising.rend());
  KeyedOrder by_name({SortKey::Name, true});
  EXPECT_EQ(Visit(Filled(by_name, listing), listing, front),
            std::vector<std::string>(falling.begin(), falling.begin() + 100));
  EXPECT_EQ(Visit(Filled(by_name, listing), listing, back), falling);

  // By type, where the long types tie in their key and go on past it.
  auto type_less = [](const std::string& a, const std::string& b) {
    std::string ta(TypeOf(a)), tb(TypeOf(b));
    for (std::string* t : {&ta, &tb}) {
      for (char& c : *t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ta != tb ? ta < tb : NameLess(a, b);
  };
  for (bool descending : {false, true}) {
    std::vector<std::string> by_type = all;
    std::sort(by_type.begin(), by_type.end(), type_less);
    if (descending) std::reverse(by_type.begin(), by_type.end());
    KeyedOrder keyed({SortKey::Type, descending});
    EXPECT_EQ(Visit(Filled(keyed, listing), listing, front),
              std::vector<std::string>(by_type.begin(), by_type.begin() + 100));
    EXPECT_EQ(Visit(Filled(keyed, listing), listing, back), by_type);
  }
}

}  // namespace
}  // namespace file_dialog
