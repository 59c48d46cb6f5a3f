#include "console/line_reader.h"

#include <algorithm>

namespace console {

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

ReadStatus LineReader::ReadLine(std::string& line) {
  line.clear();
  for (;;) {
    if (begin_ == end_) {
      if (!Refill()) return ReadStatus::Failed;
      if (at_end_) return line.empty() ? ReadStatus::EndOfInput : ReadStatus::Line;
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
    line.append(first, stop);
    begin_ = static_cast<std::size_t>(stop - buffer_.data());
    if (stop != last) {
      drop_next_lf_ = *stop == '\r';
      ++begin_;
      return ReadStatus::Line;
    }
  }
}

}  // namespace console
