#include "testing/display_lock.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "testing/child_process.h"

namespace testing_support {
namespace {

constexpr int kBandFirst = 1000;
constexpr int kBandSize = 1000;

// X servers look here whatever TMPDIR says.
std::string LockPath(int number) { return "/tmp/.X" + std::to_string(number) + "-lock"; }
std::string SocketPath(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }

// The lock's text as X servers write it: the pid, ten wide, and a newline.
std::string LockText(pid_t pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
  return text;
}

pid_t LockOwner(int number) {
  try {
    return static_cast<pid_t>(std::stol(ReadWholeFile(LockPath(number))));
  } catch (const std::exception&) {
    return -1;
  }
}

bool Alive(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

}  // namespace

std::optional<DisplayLock> DisplayLock::Take(int number) {
  // Written whole before it is linked in, so that no reader sees it half made.
  char temp[] = "/tmp/.X-lock-XXXXXX";
  int fd = mkstemp(temp);
  if (fd < 0) return std::nullopt;
  const std::string text = LockText(getpid());
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  bool taken = false;
  // A lock whose process is gone is stale, as an X server would judge it.
  for (int attempt = 0; written && attempt < 2 && !taken; ++attempt) {
    taken = link(temp, LockPath(number).c_str()) == 0;
    if (taken || errno != EEXIST || Alive(LockOwner(number))) break;
    unlink(LockPath(number).c_str());
  }
  unlink(temp);
  if (!taken) return std::nullopt;
  return DisplayLock(number);
}

std::optional<DisplayLock> DisplayLock::TakeFree(int from) {
  const int place = (from % kBandSize + kBandSize) % kBandSize;
  for (int i = 0; i < kBandSize; ++i) {
    const int number = kBandFirst + (place + i) % kBandSize;
    if (std::optional<DisplayLock> lock = Take(number)) return lock;
  }
  return std::nullopt;
}

DisplayLock::~DisplayLock() {
  if (number_ < 0 || LockOwner(number_) != getpid()) return;
  unlink(SocketPath(number_).c_str());
  unlink(LockPath(number_).c_str());
}

}  // namespace testing_support
