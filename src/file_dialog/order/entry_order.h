// The order of a group of rows (the folders, or the files) in whichever
// order is chosen: the plain name order in the little memory it needs, any
// other in a keyed order. One interface for the browser, and the one header
// of order/ that code outside it includes, beside sort_order.h: the name
// order (CompareNames, NameLess) comes with it.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <variant>
#include <vector>

#include "file_dialog/listing/folder_listing.h"
#include "file_dialog/listing/parallel_blocks.h"
#include "file_dialog/order/lazy_order.h"
#include "file_dialog/order/sort_order.h"

namespace file_dialog {

class EntryOrder {
 public:
  explicit EntryOrder(SortOrder order = {});
  SortOrder order() const;

  void Clear(std::size_t capacity);
  void Add(std::uint32_t index, std::string_view name);
  std::size_t size() const;
  // For an order that needs_details: looks up the rows from first on.
  bool ReadDetails(int dir_fd, const FolderListing& listing, std::size_t first = 0,
                   const ProgressReport& progress = {}, ProgressPacing pacing = {});
  // A row whose entry was looked up elsewhere, for an order that
  // needs_details; Settle once they are in.
  void AddLookedUp(std::uint32_t index, std::string_view name, const EntryDetails& entry);

  std::uint32_t At(std::size_t pos, const FolderListing& listing, std::size_t min_rows);
  void SortAll(const FolderListing& listing);
  void Settle(std::size_t first, const FolderListing& listing);
  std::size_t PositionOf(std::uint32_t index, const FolderListing& listing);

  // Into another order without looking anything up again, where it can.
  bool CanReorderTo(SortOrder order) const;
  void Reorder(SortOrder order);
  // The rows of the entries wanted(index) holds, in this order; a keyed
  // order keeps what its rows hold and looks up only the entries added.
  void Refill(int dir_fd, const FolderListing& listing,
              const std::function<bool(std::uint32_t)>& wanted);
  // For an order that needs_details, looking nothing up: the entries wanted
  // that have no row come back, to be looked up and added.
  std::vector<std::uint32_t> RefillKnown(const FolderListing& listing,
                                         const std::function<bool(std::uint32_t)>& wanted);

  template <class Keep>
  EntryOrder Kept(const Keep& keep) const {
    EntryOrder kept;
    std::visit([&](const auto& order) { kept.order_ = order.Kept(keep); }, order_);
    return kept;
  }

 private:
  std::variant<LazyOrder, KeyedOrder> order_;
};

}  // namespace file_dialog
