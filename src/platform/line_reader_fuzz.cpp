// The line reader over input that arrives in arbitrary chunks. Input: byte 0
// gives how many of the following bytes are chunk sizes (used in turn, low
// three bits) and the line limit (the rest; 0 for the usual one); the rest is
// what the console delivers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_reader.h"
#include "testing/fuzz_check.h"

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// How many lines the bytes hold that a reader can already return: every CR,
// and every LF that does not follow a CR.
std::size_t CompleteLines(std::string_view bytes) {
  std::size_t lines = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))) ++lines;
  }
  return lines;
}

class ChunkedConsole final : public platform::Console {
 public:
  ChunkedConsole(std::string_view input, std::vector<std::size_t> sizes)
      : input_(input), sizes_(std::move(sizes)) {}

  platform::ReadResult Read(std::span<char> buffer) override {
    // Asking for more while a whole line is already in hand means waiting on
    // a live console, where the LF after a CR may never come.
    FUZZ_CHECK(CompleteLines(input_.substr(0, delivered_)) == ended_lines);
    // Once the end has been delivered, a terminal would wait for another one.
    FUZZ_CHECK(!end_delivered_);
    std::size_t n = sizes_[next_size_++ % sizes_.size()];
    n = std::min({n, buffer.size(), input_.size() - delivered_});
    std::memcpy(buffer.data(), input_.data() + delivered_, n);
    delivered_ += n;
    end_delivered_ = n == 0;
    return {n, 0};
  }
  std::uint32_t Write(std::string_view) override { return 0; }
  bool OutputIsTerminal() const override { return false; }
  bool InputIsTerminal() const override { return false; }
  bool OutputIsUtf8() const override { return false; }
  void WriteDiagnostic(std::string_view) override {}

  std::size_t ended_lines = 0;  // lines returned that had a line end

 private:
  std::string_view input_;
  std::vector<std::size_t> sizes_;
  std::size_t next_size_ = 0;
  std::size_t delivered_ = 0;
  bool end_delivered_ = false;
};

std::size_t LineEndAfter(std::string_view input, std::size_t pos) {
  if (pos == input.size()) return pos;
  FUZZ_CHECK(IsLineEnd(input[pos]));
  bool cr_lf = input[pos] == '\r' && pos + 1 < input.size() && input[pos + 1] == '\n';
  return pos + (cr_lf ? 2 : 1);
}

// The line must stand at pos in input, followed by its end (CR, LF, CR LF) or
// by the end of input; an overlong one is the start of a longer line. Returns
// the position after that end.
std::size_t MatchLine(std::string_view input, std::size_t pos, const std::string& line,
                      bool overlong, std::size_t limit) {
  FUZZ_CHECK(input.substr(pos, line.size()) == line);
  FUZZ_CHECK(overlong ? line.size() == limit : line.size() <= limit);
  pos += line.size();
  if (overlong) {
    std::size_t end = std::min(input.find_first_of("\r\n", pos), input.size());
    FUZZ_CHECK(end > pos);
    pos = end;
  }
  return LineEndAfter(input, pos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t size_count = std::min<std::size_t>(data[0] % 8, size - 1);
  const std::size_t limit = data[0] / 8 == 0 ? platform::kLineLimit : data[0] / 8;
  std::vector<std::size_t> sizes;
  for (std::size_t i = 1; i <= size_count; ++i) sizes.push_back(data[i] == 0 ? 1 : data[i]);
  if (sizes.empty()) sizes.push_back(1);
  std::string_view input(reinterpret_cast<const char*>(data) + 1 + size_count,
                         size - 1 - size_count);

  ChunkedConsole source(input, sizes);
  platform::LineReader reader(source, limit);
  std::string line;
  std::size_t pos = 0;
  for (;;) {
    platform::ReadStatus status = reader.ReadLine(line);
    FUZZ_CHECK(status != platform::ReadStatus::Failed);
    if (status == platform::ReadStatus::EndOfInput) break;
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    FUZZ_CHECK(pos < input.size());
    const bool overlong = status == platform::ReadStatus::Overlong;
    std::size_t next = MatchLine(input, pos, line, overlong, limit);
    if (next > 0 && IsLineEnd(input[next - 1])) ++source.ended_lines;
    pos = next;
  }
  FUZZ_CHECK(pos == input.size());
  return 0;
}
