// The list's order: natural ("file2" before "file10"), ignoring ASCII case.
#pragma once

#include <cstdint>
#include <string_view>

namespace terminal_dialog {

// Negative, zero or positive. Names that differ only in case or in leading
// zeros are told apart by their bytes, so the order is total.
int CompareNames(std::string_view a, std::string_view b);

inline bool NameLess(std::string_view a, std::string_view b) { return CompareNames(a, b) < 0; }

// The first bytes of the name's sort key as one number: when two prefixes
// differ they order the names as CompareNames does; when equal, compare in full.
std::uint64_t NameSortPrefix(std::string_view name);

}  // namespace terminal_dialog
