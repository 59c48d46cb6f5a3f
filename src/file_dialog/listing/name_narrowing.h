// Narrowing a list by typing: the entries whose names hold the text typed,
// ignoring ASCII case. Each key narrows from the result before it when the
// new text holds the old one, and Backspace goes back to a kept result, so
// a key costs a scan of what is left rather than of the whole folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "file_dialog/listing/folder_listing.h"

namespace file_dialog {

// True when name holds folded (already in small letters) ignoring ASCII case.
bool HoldsIgnoringCase(std::string_view name, std::string_view folded);

class NameNarrowing {
 public:
  // Starts over, with no text, for a listing of count entries; the listing
  // given to SetText has that many.
  void Reset(std::size_t count);
  void SetText(std::string_view text, const FolderListing& listing);
  // The listing has more entries than were narrowed: each kept result takes
  // in those that hold its text.
  void Extend(const FolderListing& listing);

  const std::string& text() const { return text_; }
  bool active() const { return !text_.empty(); }
  // Whether the entry's name holds the text; every entry does without one.
  bool Holds(std::uint32_t index) const {
    if (levels_.empty()) return true;
    if (index >= entries_) return false;
    const std::vector<std::uint64_t>& bits = levels_.back().bits;
    return (bits[index / 64] >> (index % 64) & 1) != 0;
  }
  std::size_t count() const { return levels_.empty() ? entries_ : levels_.back().count; }
  // How many results are kept for Backspace (at most kKeptLevels).
  std::size_t kept_levels() const { return levels_.size(); }
  static constexpr std::size_t kKeptLevels = 32;

 private:
  struct Level {
    std::string folded;  // the text, in small letters
    std::vector<std::uint64_t> bits;
    std::size_t count = 0;
  };
  Level Narrow(const Level* from, std::string folded, const FolderListing& listing) const;

  std::size_t entries_ = 0;
  std::string text_;
  // Each level's text holds the one's below it, so its entries are among
  // that one's.
  std::vector<Level> levels_;
};

}  // namespace file_dialog
