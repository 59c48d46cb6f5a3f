#include "platform/terminal_dialog/natural_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace terminal_dialog {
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
  };
  for (const auto& a : names) {
    for (const auto& b : names) {
      auto pa = NameSortPrefix(a), pb = NameSortPrefix(b);
      if (pa == pb) continue;
      EXPECT_EQ(pa < pb, CompareNames(a, b) < 0) << "'" << a << "' '" << b << "'";
    }
  }
}

}  // namespace
}  // namespace terminal_dialog
