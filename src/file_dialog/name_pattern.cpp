#include "file_dialog/name_pattern.h"

#include "text/ascii_case.h"

namespace terminal_dialog {
namespace {

std::string Folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = FoldAscii(c);
  return out;
}

bool InRange(std::string_view text, std::size_t i, unsigned char low, unsigned char high) {
  if (i >= text.size()) return false;
  auto byte = static_cast<unsigned char>(text[i]);
  return byte >= low && byte <= high;
}

// Bytes of the character at the start of text: a well-formed UTF-8 sequence,
// else 1 (an ill-formed one is a character per byte, as the display shows it).
std::size_t CharLength(std::string_view text) {
  auto lead = static_cast<unsigned char>(text[0]);
  // The second byte's range depends on the lead: no overlongs, surrogates or
  // code points past U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  std::size_t n = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  if (n == 1 || !InRange(text, 1, low, high)) return 1;
  for (std::size_t i = 2; i < n; ++i) {
    if (!InRange(text, i, 0x80, 0xBF)) return 1;
  }
  return n;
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
    if (FoldAscii(name[i]) != folded_suffix[i]) return false;
  }
  return true;
}

// Literals, like the wildcards, take whole characters, so that every step
// through the name lands on a character boundary: the bytes of the folded
// pattern's character at p against the name's at n; its length, or 0.
std::size_t SameCharacter(std::string_view pattern, std::size_t p, std::string_view name,
                          std::size_t n) {
  if (p >= pattern.size()) return 0;
  const std::size_t length = CharLength(name.substr(n));
  if (CharLength(pattern.substr(p)) != length) return 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (pattern[p + i] != FoldAscii(name[n + i])) return 0;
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
      n += CharLength(name.substr(n));
    } else if (std::size_t length = SameCharacter(pattern, p, name, n)) {
      p += length;
      n += length;
    } else if (star != std::string_view::npos) {
      // Let the last star take one more character and try again.
      p = star + 1;
      star_n += CharLength(name.substr(star_n));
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

}  // namespace terminal_dialog
