#include "platform/handed_back_input.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace platform {
namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::string& Waiting() {
  static std::string bytes;
  return bytes;
}

}  // namespace

void HandBackConsoleInput(std::string_view bytes) {
  const std::lock_guard<std::mutex> held(Lock());
  Waiting() += bytes;
}

std::size_t TakeHandedBackInput(std::span<char> buffer) {
  const std::lock_guard<std::mutex> held(Lock());
  std::string& waiting = Waiting();
  const std::size_t count = std::min(buffer.size(), waiting.size());
  std::copy_n(waiting.begin(), count, buffer.begin());
  waiting.erase(0, count);
  return count;
}

}  // namespace platform
