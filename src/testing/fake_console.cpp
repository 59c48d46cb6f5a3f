#include "testing/fake_console.h"

#include <algorithm>
#include <cstring>

namespace testing_support {

std::uint32_t FakeConsole::Write(std::string_view bytes) {
  if (++writes == fail_write_at_) return write_error_;
  output += bytes;
  return 0;
}

platform::ReadResult FakeConsole::Read(std::span<char> buffer) {
  if (++reads == fail_read_at_) return {0, read_error_};
  if (input_.empty()) return {0, 0};
  std::string& chunk = input_.front();
  std::size_t n = std::min(chunk.size(), buffer.size());
  std::memcpy(buffer.data(), chunk.data(), n);
  chunk.erase(0, n);
  if (chunk.empty()) input_.pop_front();
  return {n, 0};
}

}  // namespace testing_support
