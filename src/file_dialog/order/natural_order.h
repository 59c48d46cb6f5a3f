// The list's order: natural ("file2" before "file10"), ignoring ASCII case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace file_dialog {

// Negative, zero or positive. Names that differ only in case or in leading
// zeros are told apart by their bytes, so the order is total.
int CompareNames(std::string_view a, std::string_view b);

inline bool NameLess(std::string_view a, std::string_view b) { return CompareNames(a, b) < 0; }

// The first 8 bytes of the name's sort key, in two halves so that a row
// holding it with a 32-bit index takes 12 bytes: when two prefixes differ
// they order the names as CompareNames does; when equal, compare in full.
struct SortPrefix {
  std::uint32_t high = 0;
  std::uint32_t low = 0;
  // False when the key ends within these bytes (it ends with its only 0):
  // names that tie on them then tie on the whole key.
  bool GoesOn() const { return (low & 0xFF) != 0; }
  friend bool operator==(const SortPrefix&, const SortPrefix&) = default;
  // As one number: a single comparison, which sorts compile without branches.
  std::uint64_t Number() const { return std::uint64_t{high} << 32 | low; }
  friend bool operator<(const SortPrefix& a, const SortPrefix& b) {
    return a.Number() < b.Number();
  }
};

// skip: key bytes passed over first; 8 gives the next eight, which tell
// apart many names whose first eight are the same.
SortPrefix NameSortPrefix(std::string_view name, std::size_t skip = 0);

}  // namespace file_dialog
