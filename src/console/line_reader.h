// Cuts console input into lines. CR, LF and CR LF each end a line; the LF of a
// CR LF is dropped when it arrives, so a CR alone never waits for more input.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/console.h"

namespace console {

enum class ReadStatus { Line, EndOfInput, Failed };

class LineReader {
 public:
  explicit LineReader(platform::Console& source) : source_(source) {}

  // On Failed, error() holds the code.
  ReadStatus ReadLine(std::string& line);
  std::uint32_t error() const { return error_; }

 private:
  bool Refill();

  platform::Console& source_;
  std::array<char, 64 * 1024> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool drop_next_lf_ = false;
  bool at_end_ = false;
  std::uint32_t error_ = 0;
};

}  // namespace console
