// Cuts console input into lines. CR, LF and CR LF each end a line; the LF of a
// CR LF is dropped when it arrives, so a CR alone never waits for more input.
// A line longer than the limit is read to its end but only its start is kept,
// so no line costs more memory than that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"

namespace platform {

// Line: a whole line. Overlong: a line past the limit; it holds the limit's
// worth of its first bytes. EndOfInput: nothing left, and nothing is read again.
enum class ReadStatus { Line, Overlong, EndOfInput, Failed };

// Far beyond any command, so a line of that length is no command.
inline constexpr std::size_t kLineLimit = std::size_t{64} * 1024;

class LineReader {
 public:
  // line_limit is at least 1.
  explicit LineReader(platform::Console& source, std::size_t line_limit = kLineLimit);

  // On Failed, error() holds the code.
  ReadStatus ReadLine(std::string& line);
  std::uint32_t error() const { return error_; }

 private:
  bool Refill();
  void Keep(std::string& line, const char* first, const char* last);

  platform::Console& source_;
  std::size_t line_limit_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool drop_next_lf_ = false;
  bool at_end_ = false;
  bool overlong_ = false;
  std::uint32_t error_ = 0;
};

}  // namespace platform
