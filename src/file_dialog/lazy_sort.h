// Rows put in order only as far as they are asked for: the front of a row
// vector is in final order, the rest in none. Shared by the list's orders.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace file_dialog {

// Grows the ordered front [0, sorted) to at least count rows; the new size.
template <class Row, class Less>
std::size_t SortFrontUpTo(std::vector<Row>& rows, std::size_t sorted, std::size_t count,
                          const Less& less) {
  auto first = rows.begin() + static_cast<std::ptrdiff_t>(sorted);
  // Grow at least twofold, so paging down sorts a few times at most; past a
  // quarter of the rest a full sort is cheaper.
  std::size_t target = std::max(count, sorted * 2);
  std::size_t rest = rows.size() - sorted;
  if (target >= sorted + rest / 4) {
    std::sort(first, rows.end(), less);
    return rows.size();
  }
  auto middle = rows.begin() + static_cast<std::ptrdiff_t>(target);
  if (target - sorted <= 1024) {
    std::partial_sort(first, middle, rows.end(), less);
  } else {
    std::nth_element(first, middle, rows.end(), less);
    std::sort(first, middle, less);
  }
  return target;
}

// The rows that keep(row) holds, in the order they stand: those kept from
// the ordered front are the ordered front of the result, whose size this
// gives.
template <class Row, class Keep>
std::size_t KeepRows(const std::vector<Row>& from, std::size_t sorted, const Keep& keep,
                     std::vector<Row>& to) {
  to.clear();
  std::size_t kept_sorted = 0;
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (i == sorted) kept_sorted = to.size();
    if (keep(from[i])) to.push_back(from[i]);
  }
  return sorted >= from.size() ? to.size() : kept_sorted;
}

}  // namespace file_dialog
