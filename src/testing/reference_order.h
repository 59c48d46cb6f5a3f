// The list's orders written out plainly, for tests to check the dialog's
// against: each name's whole key built at once, each entry looked up here,
// and one std::stable_sort. Nothing of the dialog's own ordering is used.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

inline unsigned char ReferenceFold(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Letters ignoring case; a run of digits as its length without leading zeros
// (as the digit of that length, or '9' then the length from nine on), then
// those digits, so that file2 comes before file10.
inline std::string ReferenceNameKey(std::string_view name) {
  std::string key;
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < '0' || c > '9') {
      key += static_cast<char>(ReferenceFold(c));
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    std::string_view digits = name.substr(i, end - i);
    while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
    if (digits.size() < 9) {
      key += static_cast<char>('0' + digits.size());
    } else {
      key += '9';
      key += static_cast<char>(std::min<std::size_t>(digits.size(), 255));
    }
    key += digits;
    i = end;
  }
  return key;
}

// Names equal by their keys (case, leading zeros) go by their bytes.
inline int ReferenceCompareNames(std::string_view a, std::string_view b) {
  const std::string ka = ReferenceNameKey(a), kb = ReferenceNameKey(b);
  const int by_key = std::string_view(ka).compare(kb);
  if (by_key != 0) return by_key < 0 ? -1 : 1;
  const int by_bytes = a.compare(b);
  return by_bytes < 0 ? -1 : (by_bytes > 0 ? 1 : 0);
}

struct ReferenceEntry {
  std::string name;
  bool known = false;      // the look-up worked
  std::uint64_t size = 0;  // of a file, or a link's file; 0 for the rest
  std::int64_t modified_ns = 0;
};

// lstat, and stat for a link, as the list shows an entry.
inline ReferenceEntry ReferenceLookUp(int dir_fd, const std::string& name) {
  ReferenceEntry entry{name};
  struct stat own;
  if (fstatat(dir_fd, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) return entry;
  entry.known = true;
  struct stat shown = own;
  bool has_size = S_ISREG(own.st_mode);
  // A link that leads somewhere shows its target; a folder has no size.
  if (S_ISLNK(own.st_mode) && fstatat(dir_fd, name.c_str(), &shown, 0) == 0) {
    has_size = !S_ISDIR(shown.st_mode);
  } else {
    shown = own;
  }
  entry.size = has_size ? static_cast<std::uint64_t>(shown.st_size) : 0;
  entry.modified_ns = std::int64_t{shown.st_mtim.tv_sec} * 1'000'000'000 + shown.st_mtim.tv_nsec;
  return entry;
}

inline std::string ReferenceType(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string type(name.substr(dot + 1));
  for (char& c : type) c = static_cast<char>(ReferenceFold(static_cast<unsigned char>(c)));
  return type;
}

enum class ReferenceKey { Name, Size, Date, Type };

// One group's order (the folders', or the files'): unknown entries after the
// rest either way; equal keys by name, the same way.
inline void ReferenceSort(std::vector<ReferenceEntry>& entries, ReferenceKey key, bool descending) {
  auto by_key = [&](const ReferenceEntry& a, const ReferenceEntry& b) -> int {
    switch (key) {
      case ReferenceKey::Name:
        return 0;
      case ReferenceKey::Size:
        return a.size == b.size ? 0 : (a.size < b.size ? -1 : 1);
      case ReferenceKey::Date:
        return a.modified_ns == b.modified_ns ? 0 : (a.modified_ns < b.modified_ns ? -1 : 1);
      case ReferenceKey::Type: {
        const int c = ReferenceType(a.name).compare(ReferenceType(b.name));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
      }
    }
    return 0;
  };
  const bool looked_up = key == ReferenceKey::Size || key == ReferenceKey::Date;
  // Each name's key made once, and places sorted: a comparison would make
  // both keys again, and moving whole entries costs more than the sort.
  std::vector<std::string> keys;
  keys.reserve(entries.size());
  for (const ReferenceEntry& entry : entries) keys.push_back(ReferenceNameKey(entry.name));
  std::vector<std::size_t> places(entries.size());
  for (std::size_t i = 0; i < places.size(); ++i) places[i] = i;
  std::stable_sort(places.begin(), places.end(), [&](std::size_t x, std::size_t y) {
    const ReferenceEntry &a = entries[x], &b = entries[y];
    if (looked_up && a.known != b.known) return a.known;
    int c = looked_up && !a.known ? 0 : by_key(a, b);
    if (c == 0) c = keys[x].compare(keys[y]);
    if (c == 0) c = a.name.compare(b.name);
    return descending ? c > 0 : c < 0;
  });
  std::vector<ReferenceEntry> sorted;
  sorted.reserve(entries.size());
  for (std::size_t place : places) sorted.push_back(std::move(entries[place]));
  entries = std::move(sorted);
}

}  // namespace testing_support
