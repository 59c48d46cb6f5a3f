// The list's orders other than the plain one (by name, rising, which
// LazyOrder keeps in less memory): name falling, size, date and type
// (extension), either way; ties go by name the same way. Size and date come
// from each entry's details, read for all rows at once across the cores and
// kept with the rows, so that another of the two, or the other way, looks
// nothing up again. Entries that could not be looked up come after all the
// others either way, by name among themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "file_dialog/listing/entry_details.h"
#include "file_dialog/listing/folder_listing.h"
#include "file_dialog/listing/parallel_blocks.h"
#include "file_dialog/order/lazy_sort.h"
#include "file_dialog/order/natural_order.h"

namespace file_dialog {

enum class SortKey : std::uint8_t { Name, Size, Date, Type };

struct SortOrder {
  SortKey key = SortKey::Name;
  bool descending = false;
  bool plain() const { return key == SortKey::Name && !descending; }
  // Size and date need each entry looked up.
  bool needs_details() const { return key == SortKey::Size || key == SortKey::Date; }
  friend bool operator==(const SortOrder&, const SortOrder&) = default;
};

// Folders have no size or type to go by: among them those orders are by name.
SortOrder FolderOrder(SortOrder order);

// The extension a type order goes by: after the last dot, unless that dot
// starts the name. Empty: none, and those come first; the others go by
// their letters ignoring case.
std::string_view TypeOf(std::string_view name);

class KeyedOrder {
 public:
  explicit KeyedOrder(SortOrder order = {}) : order_(order) {}
  SortOrder order() const { return order_; }

  void Clear(std::size_t capacity);
  void Add(std::uint32_t index, std::string_view name);
  std::size_t size() const { return rows_.size(); }
  std::size_t sorted() const { return sorted_; }

  // For an order that needs_details, before the rows from first on are
  // asked for: looks up their entries in dir_fd. False if progress stopped
  // it; those rows then go by name until this is done again.
  bool ReadDetails(int dir_fd, const FolderListing& listing, std::size_t first = 0,
                   const ProgressReport& progress = {}, ProgressPacing pacing = {});
  // A row whose entry was looked up elsewhere; Settle once they are in.
  void AddLookedUp(std::uint32_t index, std::string_view name, const EntryDetails& entry);

  std::uint32_t At(std::size_t pos, const FolderListing& listing, std::size_t min_rows);
  void SortAll(const FolderListing& listing);
  // As LazyOrder's: rows from first on came after some were put in order.
  void Settle(std::size_t first, const FolderListing& listing);
  // Where the row of entry index stands, putting it in order if it is not.
  std::size_t PositionOf(std::uint32_t index, const FolderListing& listing);

  // Size and date orders change into each other in place, with the keys the
  // rows already hold: nothing is looked up again.
  bool CanReorderTo(SortOrder order) const {
    return order_.needs_details() && order.needs_details();
  }
  void Reorder(SortOrder order);

  // The rows of the entries wanted(index) holds: rows kept keep their keys
  // and their place, entries not yet there are added and looked up.
  void Refill(int dir_fd, const FolderListing& listing,
              const std::function<bool(std::uint32_t)>& wanted);
  // The same, looking nothing up: the entries that want a row and have
  // none come back, to be looked up and added (AddLookedUp).
  std::vector<std::uint32_t> RefillKnown(const FolderListing& listing,
                                         const std::function<bool(std::uint32_t)>& wanted);

  // The rows whose entries keep(index) holds, as they stand.
  template <class Keep>
  KeyedOrder Kept(const Keep& keep) const {
    KeyedOrder kept(order_);
    kept.sorted_ = KeepRows(
        rows_, sorted_, [&](const Row& row) { return keep(row.index); }, kept.rows_);
    return kept;
  }

 private:
  struct Row {
    SortPrefix key;    // size, date or the type's first letters; 0 by name
    SortPrefix other;  // by size the date, by date the size
    SortPrefix name;   // the name's sort prefix, for ties
    std::uint32_t index;
  };
  static_assert(sizeof(Row) == 28, "a million rows in 28 MB");
  struct RowLess;
  void SetKeys(Row& row, const EntryDetails& entry) const;
  // The rows wanted still holds, in place; present: the entries kept.
  std::size_t Keep(const FolderListing& listing, const std::function<bool(std::uint32_t)>& wanted,
                   std::vector<bool>& present);

  SortOrder order_;
  std::vector<Row> rows_;
  std::size_t sorted_ = 0;
};

}  // namespace file_dialog
