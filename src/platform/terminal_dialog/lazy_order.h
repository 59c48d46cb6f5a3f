// Indices into a listing, put in order only as far as they are asked for: the
// first screen costs a partial sort, the rest is sorted when a row beyond it
// is wanted.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/terminal_dialog/folder_listing.h"

namespace terminal_dialog {

class LazyOrder {
 public:
  void Assign(std::vector<std::uint32_t> indices);
  std::size_t size() const { return indices_.size(); }
  std::size_t sorted() const { return sorted_; }

  // The entry at position pos in order; sorts at least min_rows from the start.
  std::uint32_t At(std::size_t pos, const FolderListing& listing, std::size_t min_rows);
  void SortAll(const FolderListing& listing);

 private:
  void SortUpTo(std::size_t count, const FolderListing& listing);

  std::vector<std::uint32_t> indices_;
  std::size_t sorted_ = 0;  // indices_[0, sorted_) are in final order
};

}  // namespace terminal_dialog
