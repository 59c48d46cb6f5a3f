#include "file_dialog/order/lazy_order.h"

#include <algorithm>

#include "file_dialog/order/lazy_sort.h"
#include "file_dialog/order/natural_order.h"

namespace file_dialog {

struct LazyOrder::RowLess {
  const FolderListing* listing;
  bool operator()(const Row& a, const Row& b) const {
    if (!(a.prefix == b.prefix)) return a.prefix < b.prefix;
    return CompareNames(listing->name(a.index), listing->name(b.index)) < 0;
  }
  bool Coarse(const Row& a, const Row& b) const { return a.prefix < b.prefix; }
  std::uint64_t CoarseNumber(const Row& row) const { return row.prefix.Number(); }
  SortPrefix Finer(const Row& row, std::size_t skip) const {
    return NameSortPrefix(listing->name(row.index), skip);
  }
  bool FinerGoesOn(const SortPrefix& bytes) const { return bytes.GoesOn(); }
  void ReadAhead(const Row& row, int step) const { listing->ReadAhead(row.index, step); }
};

void LazyOrder::Clear(std::size_t capacity) {
  rows_.clear();
  rows_.shrink_to_fit();
  // Reserved room that is never filled costs address space, not memory.
  rows_.reserve(capacity);
  sorted_ = 0;
}

void LazyOrder::Add(std::uint32_t index, std::string_view name) {
  rows_.push_back({NameSortPrefix(name), index});
}

std::uint32_t LazyOrder::At(std::size_t pos, const FolderListing& listing, std::size_t min_rows) {
  if (pos >= sorted_) SortUpTo(std::max(pos + 1, min_rows), listing);
  return rows_[pos].index;
}

void LazyOrder::SortAll(const FolderListing& listing) { SortUpTo(rows_.size(), listing); }

void LazyOrder::Settle(std::size_t first, const FolderListing& listing) {
  sorted_ = SettleRows(rows_, sorted_, first, RowLess{&listing});
}

std::size_t LazyOrder::PositionOf(std::uint32_t index, const FolderListing& listing) {
  const Row wanted{NameSortPrefix(listing.name(index)), index};
  RowLess less{&listing};
  for (int pass = 0; pass < 2; ++pass) {
    auto ordered_end = rows_.begin() + static_cast<std::ptrdiff_t>(sorted_);
    for (auto at = std::lower_bound(rows_.begin(), ordered_end, wanted, less);
         at != ordered_end && !less(wanted, *at); ++at) {
      if (at->index == index) return static_cast<std::size_t>(at - rows_.begin());
    }
    SortAll(listing);
  }
  return rows_.size();
}

void LazyOrder::SortUpTo(std::size_t count, const FolderListing& listing) {
  sorted_ = SortFrontUpTo(rows_, sorted_, count, RowLess{&listing});
}

}  // namespace file_dialog
