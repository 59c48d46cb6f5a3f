#include "file_dialog/order/sort_order.h"

#include <algorithm>

#include "file_dialog/listing/entry_details.h"
#include "text/ascii_case.h"

namespace file_dialog {
namespace {

SortPrefix FromNumber(std::uint64_t value) {
  return {static_cast<std::uint32_t>(value >> 32), static_cast<std::uint32_t>(value)};
}

// A failed look-up's key, which no size or date takes.
constexpr SortPrefix kUnknown{0xFFFFFFFFu, 0xFFFFFFFFu};
constexpr std::uint64_t kLargestKey = ~std::uint64_t{1};

// Dates before 1970 are negative: shifted so that they order as unsigned.
std::uint64_t DateKey(std::int64_t ns) {
  return std::min(static_cast<std::uint64_t>(ns) ^ (std::uint64_t{1} << 63), kLargestKey);
}

// Types go by their letters ignoring case; the first eight make the key.
SortPrefix TypeKey(std::string_view type) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    key = key << 8 | (i < type.size() ? static_cast<unsigned char>(text::FoldAscii(type[i])) : 0);
  }
  return FromNumber(key);
}

int CompareFolded(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = text::FoldAscii(static_cast<unsigned char>(a[i]));
    unsigned char y = text::FoldAscii(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

SortOrder FolderOrder(SortOrder order) {
  if (order.key == SortKey::Size || order.key == SortKey::Type) order.key = SortKey::Name;
  return order;
}

std::string_view TypeOf(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

struct KeyedOrder::RowLess {
  const FolderListing* listing;
  SortOrder order;

  bool operator()(const Row& a, const Row& b) const {
    if (KnownFirst(a, b)) return !Known(b);
    return order.descending ? Less(b, a) : Less(a, b);
  }

  bool Known(const Row& row) const { return !order.needs_details() || !(row.key == kUnknown); }
  // True when one of the two is known and the other not: the known goes first.
  bool KnownFirst(const Row& a, const Row& b) const { return Known(a) != Known(b); }

  bool Less(const Row& a, const Row& b) const {
    if (!(a.key == b.key)) return a.key < b.key;
    if (TypeGoesOn(a)) {
      int c = CompareFolded(TypeOf(listing->name(a.index)), TypeOf(listing->name(b.index)));
      if (c != 0) return c < 0;
    }
    if (!(a.name == b.name)) return a.name < b.name;
    return CompareNames(listing->name(a.index), listing->name(b.index)) < 0;
  }

  // A type key that took all eight bytes may hide a difference further on.
  bool TypeGoesOn(const Row& row) const {
    return order.key == SortKey::Type && (row.key.low & 0xFF) != 0;
  }

  // By what the rows hold; rows whose type goes on beyond it all tie here.
  bool Coarse(const Row& a, const Row& b) const {
    if (KnownFirst(a, b)) return !Known(b);
    const Row& x = order.descending ? b : a;
    const Row& y = order.descending ? a : b;
    if (!(x.key == y.key)) return x.key < y.key;
    return !TypeGoesOn(x) && x.name < y.name;
  }
  SortPrefix Finer(const Row& row, std::size_t skip) const {
    if (TypeGoesOn(row)) return {};
    SortPrefix next = NameSortPrefix(listing->name(row.index), skip);
    return order.descending ? SortPrefix{~next.high, ~next.low} : next;
  }
  void ReadAhead(const Row& row, int step) const { listing->ReadAhead(row.index, step); }
};

void KeyedOrder::Clear(std::size_t capacity) {
  rows_.clear();
  rows_.shrink_to_fit();
  rows_.reserve(capacity);
  sorted_ = 0;
}

void KeyedOrder::Add(std::uint32_t index, std::string_view name) {
  SortPrefix key;
  if (order_.key == SortKey::Type) key = TypeKey(TypeOf(name));
  rows_.push_back({key, {}, NameSortPrefix(name), index});
}

void KeyedOrder::SetKeys(Row& row, const EntryDetails& entry) const {
  if (entry.kind == EntryKind::Unknown) {
    row.key = row.other = kUnknown;
    return;
  }
  const bool by_size = order_.key == SortKey::Size;
  const SortPrefix size =
      FromNumber(KindHasSize(entry.kind) ? std::min(entry.size, kLargestKey) : 0);
  const SortPrefix date = FromNumber(DateKey(entry.modified_ns));
  row.key = by_size ? size : date;
  row.other = by_size ? date : size;
}

void KeyedOrder::AddLookedUp(std::uint32_t index, std::string_view name,
                             const EntryDetails& entry) {
  Add(index, name);
  if (order_.needs_details()) SetKeys(rows_.back(), entry);
}

bool KeyedOrder::ReadDetails(int dir_fd, const FolderListing& listing, std::size_t first,
                             const ProgressReport& progress, ProgressPacing pacing) {
  if (!order_.needs_details() || first >= rows_.size()) return true;
  auto look_up = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = first + begin; i < first + end; ++i) {
      Row& row = rows_[i];
      SetKeys(row, LookUpEntry(dir_fd, listing.name(row.index)));
    }
  };
  constexpr std::size_t kBlock = 1024;
  if (ForEachBlock(rows_.size() - first, kBlock, look_up, progress, pacing)) return true;
  for (std::size_t i = first; i < rows_.size(); ++i) rows_[i].key = {};
  return false;
}

void KeyedOrder::Reorder(SortOrder order) {
  if (order.key != order_.key) {
    for (Row& row : rows_) std::swap(row.key, row.other);
  }
  order_ = order;
  sorted_ = 0;
}

std::size_t KeyedOrder::Keep(const FolderListing& listing,
                             const std::function<bool(std::uint32_t)>& wanted,
                             std::vector<bool>& present) {
  // Rows kept stay as they stand, so the ordered front stays ordered.
  present.assign(listing.size(), false);
  std::size_t kept = 0, kept_sorted = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (i == sorted_) kept_sorted = kept;
    if (rows_[i].index >= listing.size() || !wanted(rows_[i].index)) continue;
    present[rows_[i].index] = true;
    rows_[kept++] = rows_[i];
  }
  if (sorted_ >= rows_.size()) kept_sorted = kept;
  rows_.resize(kept);
  sorted_ = kept_sorted;
  return kept;
}

void KeyedOrder::Refill(int dir_fd, const FolderListing& listing,
                        const std::function<bool(std::uint32_t)>& wanted) {
  std::vector<bool> present;
  const std::size_t kept = Keep(listing, wanted, present);
  rows_.reserve(listing.size());
  for (std::size_t i = 0; i < listing.size(); ++i) {
    const auto index = static_cast<std::uint32_t>(i);
    if (!present[i] && wanted(index)) Add(index, listing.name(i));
  }
  ReadDetails(dir_fd, listing, kept);
  Settle(kept, listing);
}

std::vector<std::uint32_t> KeyedOrder::RefillKnown(
    const FolderListing& listing, const std::function<bool(std::uint32_t)>& wanted) {
  std::vector<bool> present;
  Keep(listing, wanted, present);
  std::vector<std::uint32_t> missing;
  for (std::size_t i = 0; i < listing.size(); ++i) {
    const auto index = static_cast<std::uint32_t>(i);
    if (!present[i] && wanted(index)) missing.push_back(index);
  }
  return missing;
}

std::uint32_t KeyedOrder::At(std::size_t pos, const FolderListing& listing, std::size_t min_rows) {
  if (pos >= sorted_) {
    sorted_ = SortFrontUpTo(rows_, sorted_, std::max(pos + 1, min_rows), RowLess{&listing, order_});
  }
  return rows_[pos].index;
}

void KeyedOrder::SortAll(const FolderListing& listing) {
  sorted_ = SortFrontUpTo(rows_, sorted_, rows_.size(), RowLess{&listing, order_});
}

void KeyedOrder::Settle(std::size_t first, const FolderListing& listing) {
  sorted_ = SettleRows(rows_, sorted_, first, RowLess{&listing, order_});
}

std::size_t KeyedOrder::PositionOf(std::uint32_t index, const FolderListing& listing) {
  auto at = [&] {
    auto found = std::find_if(rows_.begin(), rows_.end(),
                              [&](const Row& row) { return row.index == index; });
    return static_cast<std::size_t>(found - rows_.begin());
  };
  std::size_t pos = at();
  if (pos < sorted_ || pos == rows_.size()) return pos;
  SortAll(listing);
  return at();
}

}  // namespace file_dialog
