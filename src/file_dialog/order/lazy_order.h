// Rows of a listing, put in order only as far as they are asked for: the
// first screen costs a partial sort, the rest is sorted when a row beyond it
// is wanted. Each row carries its name's sort prefix, so most comparisons
// touch neither the listing nor the names.
#pragma once

#include <cstdint>
#include <vector>

#include "file_dialog/listing/folder_listing.h"
#include "file_dialog/order/lazy_sort.h"
#include "file_dialog/order/natural_order.h"

namespace file_dialog {

class LazyOrder {
 public:
  // Starts over with room for up to capacity rows.
  void Clear(std::size_t capacity);
  void Add(std::uint32_t index, std::string_view name);
  std::size_t size() const { return rows_.size(); }
  std::size_t sorted() const { return sorted_; }

  // The entry at position pos in order; sorts at least min_rows from the start.
  std::uint32_t At(std::size_t pos, const FolderListing& listing, std::size_t min_rows);
  void SortAll(const FolderListing& listing);

  // Rows from first on came after others were put in order: those that go
  // among the ordered rows join them there, so that the ordered part stays
  // what a full sort would put first.
  void Settle(std::size_t first, const FolderListing& listing);
  // Where the row of entry index stands, putting it in order if it is not.
  std::size_t PositionOf(std::uint32_t index, const FolderListing& listing);

  // The rows whose entries keep(index) holds, as they stand: those in order
  // stay in order.
  template <class Keep>
  LazyOrder Kept(const Keep& keep) const {
    LazyOrder kept;
    kept.sorted_ = KeepRows(
        rows_, sorted_, [&](const Row& row) { return keep(row.index); }, kept.rows_);
    return kept;
  }

 private:
  struct Row {
    SortPrefix prefix;
    std::uint32_t index;
  };
  static_assert(sizeof(Row) == 12, "a million rows in 12 MB");
  struct RowLess;
  void SortUpTo(std::size_t count, const FolderListing& listing);

  std::vector<Row> rows_;
  std::size_t sorted_ = 0;  // rows_[0, sorted_) are in final order
};

}  // namespace file_dialog
