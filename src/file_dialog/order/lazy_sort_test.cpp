// The first screen where most names tie in their first eight key bytes: the
// rows are told apart by the next eight, and further on eight at a time, and
// by the full name where the keys are the same.
#include "file_dialog/order/lazy_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "file_dialog/order/lazy_order.h"
#include "file_dialog/order/natural_order.h"
#include "file_dialog/order/sort_order.h"
#include "testing/bench_folder.h"
#include "text/ascii_case.h"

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

// Names of a few stems that tie on their first 16, 24, 32 or 40 key bytes,
// with numbers, case and leading zeros mixed: for each number the same key
// four ways ("x 7", "X 07", ...), which only the names' bytes tell apart,
// and one name in all its 64 ways of case, a run of equal keys too long to
// compare in full cheaply. In no order.
std::vector<std::string> DeeplyTiedNames(std::size_t count) {
  static const char* const kStems[] = {
      "Screenshot from ",                          // 16 key bytes
      "Screenshot from 2024-7 Berlin ",            // "2024" and "7" add a digit count each
      "Screenshot from Leonardo ",                 // 24, then a space
      "Screenshot from Leonardo Vinci 12-",        // past 32
      "Screenshot from Leonardo da Vinci, part ",  // 40
  };
  std::vector<std::string> names;
  unsigned seed = 5;
  for (std::size_t i = 0; names.size() < count; ++i) {
    seed = seed * 1103515245 + 12345;
    const std::string stem = kStems[(seed >> 8) % 5];
    const std::string number = std::to_string(i);
    for (int way = 0; way < 4; ++way) {
      std::string name = stem + (way == 1 ? "0" : way == 3 ? "000" : "") + number + ".png";
      if (way >= 2) std::transform(name.begin(), name.end(), name.begin(), ::toupper);
      names.push_back(name);
    }
  }
  for (int ways = 0; ways < 64; ++ways) {
    std::string name = "Screenshot from Leonardo readme";
    for (int bit = 0; bit < 6; ++bit) {
      if (ways >> bit & 1) name[25 + static_cast<std::size_t>(bit)] -= 32;
    }
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::uint64_t mix = 3;
  for (std::size_t i = names.size(); i > 1; --i) {
    mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
    std::swap(names[i - 1], names[(mix >> 33) % i]);
  }
  return names;
}

// The plain order's rows over names in memory, counting the names it reads
// for full comparisons.
struct NameRow {
  SortPrefix prefix;
  std::uint32_t index;
};

struct CountingLess {
  const std::vector<std::string>* names;
  std::size_t* full_reads;
  bool operator()(const NameRow& a, const NameRow& b) const {
    if (!(a.prefix == b.prefix)) return a.prefix < b.prefix;
    *full_reads += 2;
    return CompareNames((*names)[a.index], (*names)[b.index]) < 0;
  }
  bool Coarse(const NameRow& a, const NameRow& b) const { return a.prefix < b.prefix; }
  SortPrefix Finer(const NameRow& row, std::size_t skip) const {
    return NameSortPrefix((*names)[row.index], skip);
  }
  bool FinerGoesOn(const SortPrefix& bytes) const { return bytes.GoesOn(); }
};

std::vector<NameRow> RowsOf(const std::vector<std::string>& names) {
  std::vector<NameRow> rows;
  for (std::size_t i = 0; i < names.size(); ++i) {
    rows.push_back({NameSortPrefix(names[i]), static_cast<std::uint32_t>(i)});
  }
  return rows;
}

std::vector<std::string> NamesOf(const std::vector<NameRow>& rows, std::size_t count,
                                 const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(names[rows[i].index]);
  return out;
}

TEST(SortTiedTest, DeeplyTiedNamesGiveTheFullOrder) {
  // Past 65536 tied rows the tags are first split in place.
  for (std::size_t count : {400, 3000, 20000, 70000}) {
    SCOPED_TRACE(count);
    const std::vector<std::string> names = DeeplyTiedNames(count);
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end(), NameLess);
    std::size_t full_reads = 0;
    const CountingLess less{&names, &full_reads};

    std::vector<NameRow> rows = RowsOf(names);
    SortAllRows(rows.begin(), rows.end(), less);
    EXPECT_EQ(NamesOf(rows, rows.size(), names), expected);
    // Runs tied past the held bytes are told apart by deeper key bytes: a
    // name is read in full for a comparison seldom, not at each one.
    EXPECT_LT(full_reads, 8 * names.size());

    // The first screen, then grown as paging and End grow it.
    rows = RowsOf(names);
    std::size_t sorted = 0;
    for (std::size_t want : {std::size_t{40}, std::size_t{41}, std::size_t{3000}, rows.size()}) {
      sorted = SortFrontUpTo(rows, sorted, std::min(want, rows.size()), less);
      ASSERT_GE(sorted, std::min(want, rows.size()));
      EXPECT_EQ(NamesOf(rows, sorted, names),
                std::vector<std::string>(expected.begin(), expected.begin() + sorted));
    }
  }
}

// The first screen of a stem or two alone: all their names tie with the
// 40th on their first 16 key bytes and more, and the run the 40th is in is
// followed down level by level, however many rows tie with it, to where
// its keys end.
TEST(SortTiedTest, FrontOfTiedStemsFollowsTheTiedRunDown) {
  const std::vector<std::string> all = DeeplyTiedNames(60000);
  const std::vector<std::vector<std::string_view>> cases = {
      {"Screenshot from 2"},
      {"Screenshot from Leonardo d"},
      {"Screenshot from Leonardo V"},
      {"Screenshot from Leonardo r", "Screenshot from Leonardo V"},
  };
  for (const auto& stems : cases) {
    SCOPED_TRACE(stems.back());
    std::vector<std::string> names;
    for (const std::string& name : all) {
      for (std::string_view stem : stems) {
        if (text::StartsWithIgnoringAsciiCase(name, stem)) names.push_back(name);
      }
    }
    ASSERT_GT(names.size(), 8192u);  // the front goes through the tagged rows
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end(), NameLess);
    std::size_t full_reads = 0;
    std::vector<NameRow> rows = RowsOf(names);
    SortFront(rows, 0, 40, CountingLess{&names, &full_reads});
    EXPECT_EQ(NamesOf(rows, 40, names),
              std::vector<std::string>(expected.begin(), expected.begin() + 40));
    EXPECT_LT(full_reads, names.size() / 4);
  }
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

// More rows than a sort passes through its spare array at once: the plain
// order first splits them by their held key bytes in place.
TEST(SortFrontTest, ManyVariedNamesGiveTheFullOrder) {
  FolderListing listing;
  for (std::size_t i = 0; i < 150000; ++i) {
    ASSERT_TRUE(listing.Add(testing_support::BenchName(i * 7), false));
  }
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < listing.size(); ++i) expected.emplace_back(listing.name(i));
  std::sort(expected.begin(), expected.end(), NameLess);
  LazyOrder order = Filled(LazyOrder(), listing);
  order.SortAll(listing);
  std::vector<std::string> names;
  for (std::size_t pos = 0; pos < listing.size(); ++pos) {
    names.emplace_back(listing.name(order.At(pos, listing, 1)));
  }
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace file_dialog
