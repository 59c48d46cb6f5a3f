// Rows put in order only as far as they are asked for: the front of a row
// vector is in final order, the rest in none. Shared by the list's orders.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace file_dialog {

// A Less that can also order rows by what they hold alone (Coarse) and give
// the next key bytes of a row's name (Finer, in the order's direction): a
// first screen or a full sort among many rows whose held keys tie then
// reads each tied name once, instead of once per comparison.
template <class Less, class Row>
concept HasFinerKeys = requires(const Less& less, const Row& row) {
  { less.Coarse(row, row) } -> std::convertible_to<bool>;
  less.Finer(row) < less.Finer(row);
};

// A Less whose rows' names can be asked of the memory ahead of Finer: the
// names of rows in sorted order lie all over a big listing, and reading one
// after the other waits on the memory for each.
template <class Less, class Row>
concept CanReadAhead = requires(const Less& less, const Row& row) {
  less.ReadAhead(row, 0);  // 0: where the name is; 1: the name
};

// Rows with their names' next key bytes, each read once, and their order:
// by what they hold, then those bytes, then in full.
template <class It, class Less>
auto Tagged(It first, It last, const Less& less) {
  using Row = typename std::iterator_traits<It>::value_type;
  std::vector<std::pair<decltype(less.Finer(*first)), Row>> tagged;
  const auto count = last - first;
  tagged.reserve(static_cast<std::size_t>(count));
  // Far enough ahead for a few dozen reads to be under way at once.
  constexpr std::ptrdiff_t kNear = 16, kFar = 2 * kNear;
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    if constexpr (CanReadAhead<Less, Row>) {
      if (i + kFar < count) less.ReadAhead(first[i + kFar], 0);
      if (i + kNear < count) less.ReadAhead(first[i + kNear], 1);
    }
    tagged.emplace_back(less.Finer(first[i]), first[i]);
  }
  return tagged;
}

template <class Less>
auto TaggedLess(const Less& less) {
  return [&less](const auto& a, const auto& b) {
    if (less.Coarse(a.second, b.second)) return true;
    if (less.Coarse(b.second, a.second)) return false;
    if (a.first < b.first) return true;
    if (b.first < a.first) return false;
    return less(a.second, b.second);
  };
}

template <class Tags, class It>
void Untag(const Tags& tagged, It first) {
  for (const auto& [finer, row] : tagged) *first++ = row;
}

// Rows that tie by what they hold, put in order.
template <class It, class Less>
void SortTied(It first, It last, const Less& less) {
  if (last - first <= 16) {
    std::sort(first, last, less);
    return;
  }
  auto tagged = Tagged(first, last, less);
  std::sort(tagged.begin(), tagged.end(), TaggedLess(less));
  Untag(tagged, first);
}

// All of [first, last) in order: by what the rows hold, then each run that
// ties there on its own.
template <class It, class Less>
void SortAllRows(It first, It last, const Less& less) {
  if constexpr (HasFinerKeys<Less, typename std::iterator_traits<It>::value_type>) {
    auto coarse = [&](const auto& a, const auto& b) { return less.Coarse(a, b); };
    std::sort(first, last, coarse);
    for (It run = first; run != last;) {
      It run_end = run + 1;
      while (run_end != last && !coarse(*run, *run_end)) ++run_end;
      if (run_end - run > 1) SortTied(run, run_end, less);
      run = run_end;
    }
  } else {
    std::sort(first, last, less);
  }
}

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
      auto tagged = Tagged(first, tied_end, less);
      std::partial_sort(tagged.begin(), tagged.begin() + static_cast<std::ptrdiff_t>(k),
                        tagged.end(), TaggedLess(less));
      Untag(tagged, first);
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
    SortAllRows(first, rows.end(), less);
    return rows.size();
  }
  auto middle = rows.begin() + static_cast<std::ptrdiff_t>(target);
  if (target - sorted <= 1024) {
    SortFront(rows, sorted, target - sorted, less);
  } else {
    std::nth_element(first, middle, rows.end(), less);
    SortAllRows(first, middle, less);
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
  // Counted first: a growing copy of a million rows would be held twice.
  to.reserve(static_cast<std::size_t>(std::count_if(from.begin(), from.end(), keep)));
  std::size_t kept_sorted = 0;
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (i == sorted) kept_sorted = to.size();
    if (keep(from[i])) to.push_back(from[i]);
  }
  return sorted >= from.size() ? to.size() : kept_sorted;
}

}  // namespace file_dialog
