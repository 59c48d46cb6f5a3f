#include "file_dialog/rules/name_pattern.h"

#include "text/ascii_case.h"
#include "text/utf8.h"

namespace file_dialog {
namespace {

std::string Folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = text::FoldAscii(c);
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool EndsWithFolded(std::string_view name, std::string_view folded_suffix) {
  if (name.size() < folded_suffix.size()) return false;
  name = name.substr(name.size() - folded_suffix.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (text::FoldAscii(name[i]) != folded_suffix[i]) return false;
  }
  return true;
}

// Literals, like the wildcards, take whole characters, so that every step
// through the name lands on a character boundary: the bytes of the folded
// pattern's character at p against the name's at n; its length, or 0.
std::size_t SameCharacter(std::string_view pattern, std::size_t p, std::string_view name,
                          std::size_t n) {
  if (p >= pattern.size()) return 0;
  const std::size_t length = text::Utf8Length(name, n);
  if (text::Utf8Length(pattern, p) != length) return 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (pattern[p + i] != text::FoldAscii(name[n + i])) return 0;
  }
  return length;
}

}  // namespace

std::vector<std::string_view> SplitPatterns(std::string_view patterns) {
  std::vector<std::string_view> out;
  while (true) {
    std::size_t end = patterns.find(';');
    std::string_view part = Trim(patterns.substr(0, end));
    if (!part.empty()) out.push_back(part);
    if (end == std::string_view::npos) break;
    patterns.remove_prefix(end + 1);
  }
  return out;
}

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += text::Utf8Length(name, n);
    } else if (std::size_t length = SameCharacter(pattern, p, name, n)) {
      p += length;
      n += length;
    } else if (star != std::string_view::npos) {
      // Let the last star take one more character and try again.
      p = star + 1;
      star_n += text::Utf8Length(name, star_n);
      n = star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

NamePattern::NamePattern(std::string_view patterns) {
  for (std::string_view part : SplitPatterns(patterns)) {
    if (part == "*" || part == "*.*") matches_all_ = true;
    std::string folded = Folded(part);
    // A suffix that starts with an ASCII byte starts on a character boundary,
    // so a plain suffix test says what the full matcher would.
    bool suffix_only = folded.size() > 1 && folded[0] == '*' &&
                       static_cast<unsigned char>(folded[1]) < 0x80 &&
                       !HasWildcard(folded.substr(1));
    parts_.push_back({suffix_only ? folded.substr(1) : folded, suffix_only});
  }
  if (parts_.empty()) matches_all_ = true;
}

bool NamePattern::Matches(std::string_view name) const {
  if (matches_all_) return true;
  for (const Part& part : parts_) {
    if (part.suffix_only ? EndsWithFolded(name, part.text) : WildcardMatch(part.text, name)) {
      return true;
    }
  }
  return false;
}

}  // namespace file_dialog
