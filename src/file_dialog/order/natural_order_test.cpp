#include "file_dialog/order/natural_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace file_dialog {
namespace {

TEST(NaturalOrderTest, SortsNumbersByValueAndIgnoresCase) {
  const std::vector<std::string> expected = {
      "a",
      "A1",
      "a01",
      "a2",
      "a10",
      "a10b",
      "a000000000011",
      "a123456789",
      "a1234567890",
      "b.txt",
      "B2.txt",
      "b10.txt",
      "file",
      "FILE2",
      "file10",
      "file_x",
      "\xc3\xa9t\xc3\xa9",
  };
  std::vector<std::string> names = expected;
  std::reverse(names.begin(), names.end());
  std::sort(names.begin(), names.end(), NameLess);
  EXPECT_EQ(names, expected);
}

TEST(NaturalOrderTest, OrderIsTotal) {
  // Names equal but for case or leading zeros still differ, each way round.
  const std::pair<std::string, std::string> pairs[] = {
      {"File", "file"}, {"a01", "a1"}, {"x0", "x00"}, {"README", "readme"}};
  for (const auto& [a, b] : pairs) {
    int ab = CompareNames(a, b), ba = CompareNames(b, a);
    EXPECT_NE(ab, 0) << a << " " << b;
    EXPECT_EQ(ab, -ba) << a << " " << b;
  }
  EXPECT_EQ(CompareNames("same", "same"), 0);
}

TEST(NaturalOrderTest, PrefixAgreesWithFullComparison) {
  const std::vector<std::string> names = {
      "",
      "a",
      "a.",
      "a1",
      "a01",
      "a2.bas",
      "a10",
      "a9.bas",
      "a1.bas",
      "file000001",
      "file000002",
      "file1000000",
      "longer_name_than_eight",
      "longer_name_than_nine",
      "Z",
      "z0",
      "\xff\xfe",
      "123456789012",
      "12345678901",
      "0Report 36.TXT",
      "0Report 144.TXT",
      "0report 0144.txt",
      "Screenshot 2024-01-02",
      "Screenshot 2024-01-10",
  };
  for (const auto& a : names) {
    for (const auto& b : names) {
      SortPrefix pa = NameSortPrefix(a), pb = NameSortPrefix(b);
      if (pa == pb) {
        // The next eight key bytes go on where the first eight tie.
        pa = NameSortPrefix(a, 8);
        pb = NameSortPrefix(b, 8);
        if (pa == pb) continue;
      }
      EXPECT_EQ(pa < pb, CompareNames(a, b) < 0) << "'" << a << "' '" << b << "'";
    }
  }
}

// The order written out plainly: each name's whole key, then its bytes.
std::string ReferenceKey(const std::string& name) {
  std::string key;
  for (std::size_t i = 0; i < name.size();) {
    if (name[i] < '0' || name[i] > '9') {
      char c = name[i++];
      key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
      continue;
    }
    std::size_t end = name.find_first_not_of("0123456789", i);
    if (end == std::string::npos) end = name.size();
    std::string digits = name.substr(i, end - i);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() < 9) {
      key += static_cast<char>('0' + digits.size());
    } else {
      key += '9';
      key += static_cast<char>(digits.size());
    }
    key += digits;
    i = end;
  }
  return key;
}

// Eight key bytes from any depth, as a sort of tied runs reads them level
// by level: the first level that differs orders the names, and a level that
// ties where the key ends says the whole keys are the same.
TEST(NaturalOrderTest, PrefixesLevelByLevelAgreeWithTheKey) {
  const std::vector<std::string> names = {
      "Screenshot from 2024-01-02 10-11-12.png",
      "screenshot from 2024-01-02 10-11-12.PNG",
      "Screenshot from 2024-1-2 10-11-12.png",
      "Screenshot from 2024-01-02 10-11-120.png",
      "Screenshot from 2024-01-02 10-11-9.png",
      "Screenshot from 2024-01-02 10-11-12 (2).png",
      "Screenshot from 2024-01-02 10-11-12",
      "Screenshot from ",
      "Screenshot from",
      "Screenshot from 123456789012345678901234567890",
      "Screenshot from 123456789012345678901234567891",
      "Screenshot from 0123456789012345678901234567890",
      "abcdefghabcdefghabcdefgh",
      "ABCDEFGHABCDEFGHABCDEFGH",
      "abcdefg1234567890",  // a long run's length is the ninth key byte
      "abcdefg01234567891",
      "abcdef1234567890",  // its digits start the second eight
      "abcdef1234567891x",
      "abcdefghabcdefghabcdefg",
      "abcdefghabcdefghabcdefghi",
      "\xff\xff\xff\xff\xff\xff\xff\xff\xff",
  };
  // From any depth, the key's next eight bytes, then zeros.
  for (const auto& name : names) {
    const std::string key = ReferenceKey(name);
    for (std::size_t skip = 0; skip <= key.size() + 8; ++skip) {
      std::uint64_t expected = 0;
      for (std::size_t i = skip; i < skip + 8; ++i) {
        expected = expected << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0);
      }
      ASSERT_EQ(NameSortPrefix(name, skip).Number(), expected) << name << " from " << skip;
    }
  }
  for (const auto& a : names) {
    for (const auto& b : names) {
      const std::string key_a = ReferenceKey(a), key_b = ReferenceKey(b);
      std::size_t skip = 0;
      SortPrefix pa = NameSortPrefix(a, skip), pb = NameSortPrefix(b, skip);
      while (pa == pb && pa.GoesOn()) {
        skip += 8;
        pa = NameSortPrefix(a, skip);
        pb = NameSortPrefix(b, skip);
      }
      if (pa == pb) {
        EXPECT_EQ(key_a, key_b) << "'" << a << "' '" << b << "'";
        EXPECT_LE(key_a.size(), skip + 7) << a;
      } else {
        EXPECT_EQ(pa < pb, CompareNames(a, b) < 0) << "'" << a << "' '" << b << "' at " << skip;
        EXPECT_EQ(pa < pb, key_a < key_b) << "'" << a << "' '" << b << "' at " << skip;
      }
    }
  }
}

TEST(NaturalOrderTest, AgreesWithThePlainOrderOnManyNames) {
  const char alphabet[] = "aAbB0012789._";
  unsigned seed = 7;
  auto random_name = [&] {
    std::string name;
    std::size_t length = 1 + (seed = seed * 1103515245 + 12345) % 14;
    while (name.size() < length) name += alphabet[((seed = seed * 1103515245 + 12345) >> 16) % 13];
    return name;
  };
  for (int n = 0; n < 20000; ++n) {
    std::string a = random_name(), b = n % 3 ? random_name() : a.substr(0, a.size() / 2) + "9";
    int expected = ReferenceKey(a) != ReferenceKey(b) ? (ReferenceKey(a) < ReferenceKey(b) ? -1 : 1)
                                                      : (a < b ? -1 : (a > b ? 1 : 0));
    ASSERT_EQ(CompareNames(a, b), expected) << "'" << a << "' '" << b << "'";
  }
}

}  // namespace
}  // namespace file_dialog
