// The filter's pattern matcher against a plain recursive matcher. Input: a
// pattern list, then the name.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "file_dialog/rules/name_pattern.h"
#include "testing/fuzz_check.h"

namespace {

unsigned char Byte(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }
bool InRange(unsigned char c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; }

// A well-formed UTF-8 sequence at i: its length; 1 for a byte that starts none.
std::size_t CharAt(std::string_view s, std::size_t i) {
  unsigned char c = Byte(s, i);
  std::size_t n = InRange(c, 0xC2, 0xDF)   ? 2
                  : InRange(c, 0xE0, 0xEF) ? 3
                  : InRange(c, 0xF0, 0xF4) ? 4
                                           : 1;
  if (n == 1 || i + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k) {
    if (!InRange(Byte(s, i + k), 0x80, 0xBF)) return 1;
  }
  unsigned char second = Byte(s, i + 1);
  bool bad = (c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) ||
             (c == 0xF0 && second < 0x90) || (c == 0xF4 && second > 0x8F);
  return bad ? 1 : n;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

class Reference {
 public:
  Reference(std::string_view pattern, std::string_view name)
      : pattern_(pattern), name_(name), memo_((pattern.size() + 1) * (name.size() + 1), -1) {}

  bool Match(std::size_t p = 0, std::size_t n = 0) {
    signed char& known = memo_[p * (name_.size() + 1) + n];
    if (known < 0) known = Compute(p, n) ? 1 : 0;
    return known == 1;
  }

 private:
  bool Compute(std::size_t p, std::size_t n) {
    bool more = n < name_.size();
    if (p == pattern_.size()) return !more;
    char c = pattern_[p];
    if (c == '*') return Match(p + 1, n) || (more && Match(p, n + CharAt(name_, n)));
    if (c == '?') return more && Match(p + 1, n + CharAt(name_, n));
    if (!more) return false;
    const std::size_t length = CharAt(name_, n);
    if (CharAt(pattern_, p) != length) return false;
    for (std::size_t i = 0; i < length; ++i) {
      if (Lower(pattern_[p + i]) != Lower(name_[n + i])) return false;
    }
    return Match(p + length, n + length);
  }

  std::string_view pattern_, name_;
  std::vector<signed char> memo_;
};

std::vector<std::string_view> ReferenceParts(std::string_view list) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (i < list.size() && list[i] != ';') continue;
    std::string_view part = list.substr(start, i - start);
    std::size_t first = part.find_first_not_of(' ');
    if (first != std::string_view::npos) {
      parts.push_back(part.substr(first, part.find_last_not_of(' ') - first + 1));
    }
    start = i + 1;
  }
  return parts;
}

bool ReferenceMatches(std::string_view list, std::string_view name) {
  std::vector<std::string_view> parts = ReferenceParts(list);
  if (parts.empty()) return true;
  for (std::string_view part : parts) {
    if (part == "*" || part == "*.*" || Reference(part, name).Match()) return true;
  }
  return false;
}

std::string Folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::string list = input.ConsumeRandomLengthString(96);
  std::string name = input.ConsumeRemainingBytesAsString();
  if (name.size() > 256) return 0;

  FUZZ_CHECK(file_dialog::NamePattern(list).Matches(name) == ReferenceMatches(list, name));
  FUZZ_CHECK(file_dialog::WildcardMatch(Folded(list), name) == Reference(list, name).Match());
  return 0;
}
