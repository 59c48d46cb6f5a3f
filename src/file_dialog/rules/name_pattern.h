// A filter's patterns: ";"-separated, "*" and "?", ignoring ASCII case. The
// pattern "*.*" lets every name through, with or without a dot.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace file_dialog {

class NamePattern {
 public:
  // An empty list matches every name.
  explicit NamePattern(std::string_view patterns);

  bool Matches(std::string_view name) const;
  bool matches_all() const { return matches_all_; }

 private:
  struct Part {
    std::string text;  // folded
    bool suffix_only;  // "*" then a literal: a suffix test will do
  };
  std::vector<Part> parts_;
  bool matches_all_ = false;
};

// The patterns split at ";" with surrounding blanks removed, empty ones left out.
std::vector<std::string_view> SplitPatterns(std::string_view patterns);

bool HasWildcard(std::string_view text);

// "?" stands for one character: a UTF-8 sequence, or one byte that is none.
bool WildcardMatch(std::string_view folded_pattern, std::string_view name);

}  // namespace file_dialog
