// Rows put in order only as far as they are asked for: the front of a row
// vector is in final order, the rest in none. Shared by the list's orders.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <utility>
#include <vector>

namespace file_dialog {

// A Less that can also order rows by what they hold alone (Coarse) and give
// the next key bytes of a row's name (Finer, in the order's direction): the
// first screen among many rows whose held keys tie then reads each tied
// name once, instead of once per comparison.
template <class Less, class Row>
concept HasFinerKeys = requires(const Less& less, const Row& row) {
  { less.Coarse(row, row) } -> std::convertible_to<bool>;
  less.Finer(row) < less.Finer(row);
};

// Puts the k smallest of rows [begin, end) in order at begin.
template <class Row, class Less>
void SortFront(std::vector<Row>& rows, std::size_t begin, std::size_t k, const Less& less) {
  auto first = rows.begin() + static_cast<std::ptrdiff_t>(begin);
  auto middle = first + static_cast<std::ptrdiff_t>(k), last = rows.end();
  if constexpr (HasFinerKeys<Less, Row>) {
    constexpr std::ptrdiff_t kWorthIt = 8192;
    if (k > 0 && last - first > kWorthIt) {
      auto coarse = [&](const Row& a, const Row& b) { return less.Coarse(a, b); };
      // A heap of k: one pass in which most rows cost one comparison.
      std::partial_sort(first, middle, last, coarse);
      const Row bound = *(middle - 1);
      // Only rows that tie with the bound can still be among the first k.
      auto tied_end = std::partition(middle, last, [&](const Row& r) { return !coarse(bound, r); });
      if (tied_end - first <= kWorthIt) {
        std::partial_sort(first, middle, tied_end, less);
        return;
      }
      using Finer = decltype(less.Finer(bound));
      std::vector<std::pair<Finer, Row>> tagged;
      tagged.reserve(static_cast<std::size_t>(tied_end - first));
      for (auto it = first; it != tied_end; ++it) tagged.emplace_back(less.Finer(*it), *it);
      auto tagged_less = [&](const std::pair<Finer, Row>& a, const std::pair<Finer, Row>& b) {
        if (coarse(a.second, b.second)) return true;
        if (coarse(b.second, a.second)) return false;
        if (a.first < b.first) return true;
        if (b.first < a.first) return false;
        return less(a.second, b.second);
      };
      std::partial_sort(tagged.begin(), tagged.begin() + static_cast<std::ptrdiff_t>(k),
                        tagged.end(), tagged_less);
      for (const auto& [finer, row] : tagged) *first++ = row;
      return;
    }
  }
  std::partial_sort(first, middle, last, less);
}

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
    SortFront(rows, sorted, target - sorted, less);
  } else {
    std::nth_element(first, middle, rows.end(), less);
    std::sort(first, middle, less);
  }
  return target;
}

// Rows from first on came after the ordered front was made: those that go
// among it join it, so that it stays what a full sort would put first. The
// front's new size.
template <class Row, class Less>
std::size_t SettleRows(std::vector<Row>& rows, std::size_t sorted, std::size_t first,
                       const Less& less) {
  if (sorted == 0 || first >= rows.size()) return sorted;
  const Row last_shown = rows[sorted - 1];
  auto fresh = rows.begin() + static_cast<std::ptrdiff_t>(first);
  auto joining =
      std::partition(fresh, rows.end(), [&](const Row& row) { return less(row, last_shown); });
  const auto count = joining - fresh;
  if (count == 0) return sorted;
  // The joining rows go right after the ordered part; the rest keep no order.
  auto ordered_end = rows.begin() + static_cast<std::ptrdiff_t>(sorted);
  if (fresh - ordered_end >= count) {
    std::swap_ranges(fresh, joining, ordered_end);
  } else {
    std::rotate(ordered_end, fresh, joining);
  }
  std::sort(ordered_end, ordered_end + count, less);
  std::inplace_merge(rows.begin(), ordered_end, ordered_end + count, less);
  return sorted + static_cast<std::size_t>(count);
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
