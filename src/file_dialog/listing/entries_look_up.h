// Many entries of a folder looked up at once through the owner of the
// disk's calls, for an order by size or date: the names are copied out of
// the listing, which the dialog's thread goes on adding to, and looked up by
// several threads taking small blocks in turn, each stopping within a call
// of being abandoned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "file_dialog/listing/entry_details.h"
#include "file_dialog/listing/folder_listing.h"
#include "file_dialog/listing/look_ups.h"

namespace file_dialog {

class EntriesLookUp {
 public:
  // Runs in LookUps::Deliver with the entries asked for and what was found
  // for each, in the same order; error: why nothing could be looked up.
  using Then = std::function<void(std::span<const std::uint32_t> indices,
                                  std::span<const EntryDetails> found, int error)>;

  EntriesLookUp() = default;
  // where: the folder, to tell its file system.
  EntriesLookUp(LookUps& look_ups, const std::string& where,
                std::shared_ptr<const FolderHandle> folder, const FolderListing& listing,
                std::vector<std::uint32_t> indices, Then then);

  bool pending() const { return ticket_.pending(); }
  void Abandon() { ticket_.Abandon(); }
  // How many are looked up so far, of how many.
  std::size_t done() const;
  std::size_t total() const;
  std::chrono::steady_clock::duration waited() const { return ticket_.waited(); }

  struct Work;

 private:
  std::shared_ptr<Work> work_;
  LookUps::Ticket ticket_;
};

}  // namespace file_dialog
