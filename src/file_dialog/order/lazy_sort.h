// Rows put in order only as far as they are asked for: the front of a row
// vector is in final order, the rest in none. Shared by the list's orders.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace file_dialog {

// A Less that can also order rows by what they hold alone (Coarse) and give
// eight key bytes of a row's name from skip on (Finer, in the order's
// direction; the rows hold the first eight): a first screen or a full sort
// among many rows whose held keys tie then reads each tied name once,
// instead of once per comparison.
template <class Less, class Row>
concept HasFinerKeys = requires(const Less& less, const Row& row, std::size_t skip) {
  { less.Coarse(row, row) } -> std::convertible_to<bool>;
  less.Finer(row, skip) < less.Finer(row, skip);
};

// A Less that tells whether rows tying on Finer's bytes may still differ
// further on: runs that tie are then told apart eight bytes deeper, level by
// level; without it, by comparing rows in full after the first level.
template <class Less, class Tag>
concept KnowsKeyEnd = requires(const Less& less, const Tag& tag) {
  { less.FinerGoesOn(tag) } -> std::convertible_to<bool>;
};

// A Less whose Coarse order is that of a number each row holds: a full sort
// then goes by that number's bytes.
template <class Less, class Row>
concept HasCoarseNumber = requires(const Less& less, const Row& row) {
  { less.CoarseNumber(row) } -> std::convertible_to<std::uint64_t>;
};

// A Less whose rows' names can be asked of the memory ahead of Finer: the
// names of rows in sorted order lie all over a big listing, and reading one
// after the other waits on the memory for each.
template <class Less, class Row>
concept CanReadAhead = requires(const Less& less, const Row& row) {
  less.ReadAhead(row, 0);  // 0: where the name is; 1: the name
};

// The key bytes the rows hold, and so where Finer starts.
inline constexpr std::size_t kHeldKeyBytes = 8;
// Runs up to this many rows are sorted by comparing them in full: their
// names are read once and then stay in the cache.
inline constexpr std::ptrdiff_t kFewRows = 16;

// Calls each(i) for i in [0, count), having asked the memory for the name of
// row_at(i + ahead) first: far enough for a few dozen reads at once.
template <class Less, class RowAt, class Each>
void WithNamesAhead(std::ptrdiff_t count, const Less& less, const RowAt& row_at, const Each& each) {
  constexpr std::ptrdiff_t kNear = 8, kFar = 4 * kNear;
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    if constexpr (CanReadAhead<Less, std::remove_cvref_t<decltype(row_at(0))>>) {
      if (i + kFar < count) less.ReadAhead(row_at(i + kFar), 0);
      if (i + kNear < count) less.ReadAhead(row_at(i + kNear), 1);
    }
    each(i);
  }
}

// Rows with their names' key bytes from kHeldKeyBytes on, each read once.
template <class It, class Less>
auto Tagged(It first, It last, const Less& less) {
  using Row = typename std::iterator_traits<It>::value_type;
  std::vector<std::pair<decltype(less.Finer(*first, kHeldKeyBytes)), Row>> tagged;
  tagged.reserve(static_cast<std::size_t>(last - first));
  WithNamesAhead(
      last - first, less, [&](std::ptrdiff_t i) -> const Row& { return first[i]; },
      [&](std::ptrdiff_t i) {
        tagged.emplace_back(less.Finer(first[i], kHeldKeyBytes), first[i]);
      });
  return tagged;
}

// The same rows' tags, now their key bytes from skip on.
template <class TagIt, class Less>
void Retag(TagIt first, TagIt last, const Less& less, std::size_t skip) {
  WithNamesAhead(
      last - first, less, [&](std::ptrdiff_t i) -> const auto& { return first[i].second; },
      [&](std::ptrdiff_t i) { first[i].first = less.Finer(first[i].second, skip); });
}

// Tagged rows by what they hold, then their tags; ties go on to SortRuns.
template <class Less>
auto TaggedLess(const Less& less) {
  return [&less](const auto& a, const auto& b) {
    if (less.Coarse(a.second, b.second)) return true;
    if (less.Coarse(b.second, a.second)) return false;
    return a.first < b.first;
  };
}

// Up to this many rows go in order by passes through a spare array, from the
// lowest byte up, each pass in one sweep; more are first split by their
// highest byte in place.
inline constexpr std::ptrdiff_t kThroughSpare = std::ptrdiff_t{1} << 16;

// Rows in order of their numbers' bytes from shift down (those above are
// the same in all), the lowest first: a sweep for each byte in which the
// rows differ, through spare and back.
template <class It, class Number, class Spare>
void SortByLowBytes(It first, It last, const Number& number, int shift, Spare& spare) {
  const std::size_t count = static_cast<std::size_t>(last - first);
  std::array<std::array<std::uint32_t, 256>, 8> counts{};
  const int bytes = shift / 8 + 1;
  for (It it = first; it != last; ++it) {
    const std::uint64_t value = number(*it);
    for (int k = 0; k < bytes; ++k) ++counts[k][value >> (8 * k) & 0xFF];
  }
  spare.resize(std::max(spare.size(), count));
  auto from = first;
  auto to = spare.begin();
  bool in_spare = false;
  for (int k = 0; k < bytes; ++k) {
    if (counts[k][number(*(in_spare ? to : from)) >> (8 * k) & 0xFF] == count) continue;
    std::array<std::size_t, 256> at;
    std::size_t sum = 0;
    for (std::size_t b = 0; b < 256; ++b) at[b] = std::exchange(sum, sum + counts[k][b]);
    auto source = in_spare ? to : from;
    auto target = in_spare ? from : to;
    for (std::size_t i = 0; i < count; ++i) {
      target[static_cast<std::ptrdiff_t>(at[number(source[i]) >> (8 * k) & 0xFF]++)] = source[i];
    }
    in_spare = !in_spare;
  }
  if (in_spare) std::copy(to, to + static_cast<std::ptrdiff_t>(count), from);
}

// Rows in order of a 64-bit number each gives, by its bytes from shift
// down: a few sweeps over rows where a comparison sort takes a level for
// each halving. A big range is split by its highest byte that differs, in
// place (as American flag sort does), until the parts fit kThroughSpare.
template <class It, class Number, class Spare>
void SortByNumberBytes(It first, It last, const Number& number, int shift, Spare& spare) {
  constexpr std::ptrdiff_t kSmall = 64;
  if (last - first <= kSmall) {
    std::sort(first, last, [&](const auto& a, const auto& b) { return number(a) < number(b); });
    return;
  }
  if (last - first <= kThroughSpare) {
    SortByLowBytes(first, last, number, shift, spare);
    return;
  }
  // Bytes that all the rows share tell none apart: start below them.
  std::uint64_t differ = 0;
  const std::uint64_t some = number(*first);
  for (It it = first; it != last; ++it) differ |= number(*it) ^ some;
  differ &= (std::uint64_t{2} << (shift + 7)) - 1;
  if (differ == 0) return;
  while ((differ >> shift) == 0) shift -= 8;
  auto byte = [&](const auto& row) {
    return static_cast<std::size_t>(number(row) >> shift & 0xFF);
  };
  std::array<std::ptrdiff_t, 257> start{};
  for (It it = first; it != last; ++it) ++start[byte(*it) + 1];
  for (std::size_t b = 0; b < 256; ++b) start[b + 1] += start[b];
  std::array<std::ptrdiff_t, 256> next;
  std::copy(start.begin(), start.end() - 1, next.begin());
  for (std::size_t b = 0; b < 256; ++b) {
    while (next[b] < start[b + 1]) {
      const std::size_t to = byte(first[next[b]]);
      if (to == b) {
        ++next[b];
      } else {
        std::swap(first[next[b]], first[next[to]++]);
      }
    }
  }
  if (shift == 0) return;
  for (std::size_t b = 0; b < 256; ++b) {
    if (start[b + 1] - start[b] > 1) {
      SortByNumberBytes(first + start[b], first + start[b + 1], number, shift - 8, spare);
    }
  }
}

template <class It, class Number>
void SortByNumbers(It first, It last, const Number& number) {
  std::vector<typename std::iterator_traits<It>::value_type> spare;
  SortByNumberBytes(first, last, number, 56, spare);
}

// Tagged rows by their tags alone, where the rows tie by what they hold.
template <class TagIt>
void SortByTags(TagIt first, TagIt last) {
  if constexpr (requires { first->first.Number(); }) {
    SortByNumbers(first, last, [](const auto& tagged) { return tagged.first.Number(); });
  } else {
    std::sort(first, last, [](const auto& a, const auto& b) { return a.first < b.first; });
  }
}

template <class Less, class Tag>
bool FinerGoesOn(const Less& less, const Tag& tag) {
  if constexpr (KnowsKeyEnd<Less, Tag>) {
    return less.FinerGoesOn(tag);
  } else {
    return false;
  }
}

// Tagged rows in order by tag_less, their tags the key bytes from skip on:
// puts each run that ties there in full order. A run of many rows whose
// keys go on is tagged with the next eight bytes and sorted by them, and so
// on down, each name read once a level; the others are compared in full.
template <class TagIt, class Less, class TagLess>
void SortRuns(TagIt first, TagIt last, std::size_t skip, const Less& less,
              const TagLess& tag_less) {
  struct Run {
    TagIt first, last;
    std::size_t skip;
  };
  std::vector<Run> deeper;  // depth first: few are waiting at once
  auto split = [&](TagIt from, TagIt to, std::size_t at) {
    for (TagIt run = from; run != to;) {
      TagIt run_end = run + 1;
      while (run_end != to && !tag_less(*run, *run_end)) ++run_end;
      if (run_end - run > kFewRows && FinerGoesOn(less, run->first)) {
        deeper.push_back({run, run_end, at + 8});
      } else if (run_end - run > 1) {
        std::sort(run, run_end,
                  [&](const auto& a, const auto& b) { return less(a.second, b.second); });
      }
      run = run_end;
    }
  };
  split(first, last, skip);
  while (!deeper.empty()) {
    const Run run = deeper.back();
    deeper.pop_back();
    Retag(run.first, run.last, less, run.skip);
    // Runs that share a long stretch tie on whole levels. The rows of a run
    // tie by what they hold: the tags alone order them.
    if (!std::is_sorted(run.first, run.last, tag_less)) SortByTags(run.first, run.last);
    split(run.first, run.last, run.skip);
  }
}

template <class Tags, class It>
void Untag(const Tags& tagged, It first) {
  for (const auto& [finer, row] : tagged) *first++ = row;
}

// Rows that tie by what they hold, put in order.
template <class It, class Less>
void SortTied(It first, It last, const Less& less) {
  if (last - first <= kFewRows) {
    std::sort(first, last, less);
    return;
  }
  auto tagged = Tagged(first, last, less);
  // They tie by what they hold: only the tags tell them apart.
  auto tag_less = [](const auto& a, const auto& b) { return a.first < b.first; };
  SortByTags(tagged.begin(), tagged.end());
  SortRuns(tagged.begin(), tagged.end(), kHeldKeyBytes, less, tag_less);
  Untag(tagged, first);
}

// Puts the k smallest of tagged rows [first, last) in order at first, going
// deeper only into the run that the k-th row ties with.
template <class TagIt, class Less>
void SortTaggedFront(TagIt first, TagIt last, std::ptrdiff_t k, const Less& less) {
  auto tag_less = TaggedLess(less);
  for (std::size_t skip = kHeldKeyBytes;; skip += 8) {
    std::partial_sort(first, first + k, last, tag_less);
    const auto bound = first[k - 1];
    // Rows left behind that tie with the k-th may still be among the first k.
    TagIt tied_end =
        std::partition(first + k, last, [&](const auto& t) { return !tag_less(bound, t); });
    TagIt run = first + k - 1;
    while (run != first && !tag_less(run[-1], bound)) --run;
    SortRuns(first, run, skip, less, tag_less);
    if (tied_end - run <= kFewRows || !FinerGoesOn(less, bound.first)) {
      std::partial_sort(run, first + k, tied_end,
                        [&](const auto& a, const auto& b) { return less(a.second, b.second); });
      return;
    }
    k -= run - first;
    first = run;
    last = tied_end;
    Retag(first, last, less, skip + 8);
  }
}

// All of [first, last) in order: by what the rows hold, then each run that
// ties there on its own.
template <class It, class Less>
void SortAllRows(It first, It last, const Less& less) {
  if constexpr (HasFinerKeys<Less, typename std::iterator_traits<It>::value_type>) {
    auto coarse = [&](const auto& a, const auto& b) { return less.Coarse(a, b); };
    using Row = typename std::iterator_traits<It>::value_type;
    if constexpr (HasCoarseNumber<Less, Row>) {
      SortByNumbers(first, last, [&](const Row& row) { return less.CoarseNumber(row); });
    } else {
      std::sort(first, last, coarse);
    }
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
      SortTaggedFront(tagged.begin(), tagged.end(), static_cast<std::ptrdiff_t>(k), less);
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
