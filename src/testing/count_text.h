// How many times a text stands in another, overlapping counts included.
#pragma once

#include <cstddef>
#include <string>

namespace testing_support {

inline std::size_t CountText(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace testing_support
