#include "file_dialog/order/natural_order.h"

#include <algorithm>
#include <utility>

#include "text/ascii_case.h"

namespace file_dialog {
namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Produces the sort key byte by byte without building it. A run of digits
// becomes a length mark then its digits without leading zeros; the mark is
// itself a digit byte, so runs sort against other bytes as digits do. Runs
// longer than 8 digits use the mark '9' followed by their length.
class KeyReader {
 public:
  explicit KeyReader(std::string_view name) : name_(name) {}

  // The next key byte, or 0 at the end (no key byte is ever 0).
  unsigned char Next() {
    if (head_ != 0) return std::exchange(head_, 0);
    if (!digits_.empty()) {
      unsigned char d = static_cast<unsigned char>(digits_.front());
      digits_.remove_prefix(1);
      return d;
    }
    if (pos_ >= name_.size()) return 0;
    unsigned char c = static_cast<unsigned char>(name_[pos_]);
    if (!IsDigit(c)) {
      ++pos_;
      return text::FoldAscii(c);
    }
    return StartRun();
  }

  // Passes over count key bytes as Next would give them, the digits of a
  // run at once: sorts of tied names read keys from deep inside.
  void Skip(std::size_t count) {
    while (count > 0) {
      if (head_ != 0) {
        head_ = 0;
        --count;
      } else if (!digits_.empty()) {
        const std::size_t n = std::min(count, digits_.size());
        digits_.remove_prefix(n);
        count -= n;
      } else if (pos_ >= name_.size()) {
        return;
      } else if (IsDigit(static_cast<unsigned char>(name_[pos_]))) {
        StartRun();
        --count;
      } else {
        ++pos_;
        --count;
      }
    }
  }

 private:
  unsigned char StartRun() {
    std::size_t end = pos_;
    while (end < name_.size() && IsDigit(static_cast<unsigned char>(name_[end]))) ++end;
    std::size_t first = pos_;
    while (first < end && name_[first] == '0') ++first;
    std::size_t length = end - first;
    digits_ = name_.substr(first, length);
    pos_ = end;
    if (length < 9) return static_cast<unsigned char>('0' + length);
    // Names are at most 255 bytes, so the length fits one byte.
    head_ = static_cast<unsigned char>(std::min<std::size_t>(length, 255));
    return '9';
  }

  std::string_view name_;
  std::size_t pos_ = 0;
  std::string_view digits_;  // of the current run, still to give
  unsigned char head_ = 0;   // a long run's length, still to give
};

int CompareBytes(std::string_view a, std::string_view b) {
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int CompareNames(std::string_view a, std::string_view b) {
  // Skip the common part quickly; the keys of two names agree up to the last
  // non-digit before their first difference, so the key is read from there.
  std::size_t n = std::min(a.size(), b.size()), i = 0;
  while (i < n && text::FoldAscii(static_cast<unsigned char>(a[i])) ==
                      text::FoldAscii(static_cast<unsigned char>(b[i]))) {
    ++i;
  }
  while (i > 0 && IsDigit(static_cast<unsigned char>(a[i - 1]))) --i;
  KeyReader ka(a.substr(i)), kb(b.substr(i));
  for (;;) {
    unsigned char x = ka.Next(), y = kb.Next();
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return CompareBytes(a, b);
  }
}

SortPrefix NameSortPrefix(std::string_view name, std::size_t skip) {
  KeyReader key(name);
  key.Skip(skip);
  std::uint64_t bytes = 0;
  for (int i = 0; i < 8; ++i) bytes = bytes << 8 | key.Next();
  return {static_cast<std::uint32_t>(bytes >> 32), static_cast<std::uint32_t>(bytes)};
}

}  // namespace file_dialog
