#include "platform/terminal_dialog/lazy_order.h"

#include <algorithm>

#include "platform/terminal_dialog/natural_order.h"

namespace terminal_dialog {
namespace {

struct EntryLess {
  const FolderListing* listing;
  bool operator()(std::uint32_t a, std::uint32_t b) const {
    std::uint64_t pa = listing->sort_prefix(a), pb = listing->sort_prefix(b);
    if (pa != pb) return pa < pb;
    return CompareNames(listing->name(a), listing->name(b)) < 0;
  }
};

}  // namespace

void LazyOrder::Assign(std::vector<std::uint32_t> indices) {
  indices_ = std::move(indices);
  sorted_ = 0;
}

std::uint32_t LazyOrder::At(std::size_t pos, const FolderListing& listing, std::size_t min_rows) {
  if (pos >= sorted_) SortUpTo(std::max(pos + 1, min_rows), listing);
  return indices_[pos];
}

void LazyOrder::SortAll(const FolderListing& listing) { SortUpTo(indices_.size(), listing); }

void LazyOrder::SortUpTo(std::size_t count, const FolderListing& listing) {
  auto first = indices_.begin() + static_cast<std::ptrdiff_t>(sorted_);
  EntryLess less{&listing};
  // Grow the sorted part at least twofold, so paging down sorts a few times
  // at most; past a quarter of the rest a full sort is cheaper.
  std::size_t target = std::max(count, sorted_ * 2);
  std::size_t rest = indices_.size() - sorted_;
  if (target >= sorted_ + rest / 4) {
    std::sort(first, indices_.end(), less);
    sorted_ = indices_.size();
    return;
  }
  auto middle = indices_.begin() + static_cast<std::ptrdiff_t>(target);
  if (target - sorted_ <= 1024) {
    std::partial_sort(first, middle, indices_.end(), less);
  } else {
    std::nth_element(first, middle, indices_.end(), less);
    std::sort(first, middle, less);
  }
  sorted_ = target;
}

}  // namespace terminal_dialog
