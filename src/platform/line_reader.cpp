#include "platform/line_reader.h"

#include <algorithm>

namespace platform {

namespace {
constexpr std::size_t kReadSize = std::size_t{64} * 1024;
}  // namespace

LineReader::LineReader(platform::Console& source, std::size_t line_limit)
    : source_(source), line_limit_(line_limit), buffer_(kReadSize) {}

bool LineReader::Refill() {
  platform::ReadResult got = source_.Read(buffer_);
  if (got.error != 0) {
    error_ = got.error;
    return false;
  }
  begin_ = 0;
  end_ = got.count;
  at_end_ = got.count == 0;
  return true;
}

void LineReader::Keep(std::string& line, const char* first, const char* last) {
  const auto room = static_cast<std::ptrdiff_t>(line_limit_ - line.size());
  if (last - first > room) {
    last = first + room;
    overlong_ = true;
  }
  line.append(first, last);
}

ReadStatus LineReader::ReadLine(std::string& line) {
  line.clear();
  overlong_ = false;
  for (;;) {
    if (begin_ == end_) {
      // After the end of input nothing more is asked for: at a terminal that
      // would wait for yet another end-of-input key.
      if (!at_end_ && !Refill()) return ReadStatus::Failed;
      if (at_end_) {
        if (line.empty()) return ReadStatus::EndOfInput;
        return overlong_ ? ReadStatus::Overlong : ReadStatus::Line;
      }
    }
    if (drop_next_lf_) {
      drop_next_lf_ = false;
      if (buffer_[begin_] == '\n') {
        ++begin_;
        continue;
      }
    }
    const char* first = buffer_.data() + begin_;
    const char* last = buffer_.data() + end_;
    const char* stop = std::find_if(first, last, [](char c) { return c == '\r' || c == '\n'; });
    Keep(line, first, stop);
    begin_ = static_cast<std::size_t>(stop - buffer_.data());
    if (stop != last) {
      drop_next_lf_ = *stop == '\r';
      ++begin_;
      return overlong_ ? ReadStatus::Overlong : ReadStatus::Line;
    }
  }
}

}  // namespace platform
