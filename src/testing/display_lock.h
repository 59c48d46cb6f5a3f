// An X display number held for one test through the lock file X servers
// themselves honour (/tmp/.X<n>-lock naming a live process). While the test
// holds it no other server takes the number, not even after the test has
// killed its own: a program still pointed at it finds nobody there rather
// than another test's server.
#pragma once

#include <optional>

namespace testing_support {

class DisplayLock {
 public:
  // A number held for this process, in a band that servers choosing their
  // own number never reach (they count up from 0): the first free one from
  // the band's place for `from` round the band. None when all are held.
  static std::optional<DisplayLock> TakeFree(int from);
  // That number, unless a live process holds it.
  static std::optional<DisplayLock> Take(int number);

  DisplayLock(DisplayLock&& other) noexcept : number_(other.number_) { other.number_ = -1; }
  DisplayLock& operator=(DisplayLock&&) = delete;
  // Also removes the socket a killed server left behind.
  ~DisplayLock();

  int number() const { return number_; }

 private:
  explicit DisplayLock(int number) : number_(number) {}

  int number_ = -1;
};

}  // namespace testing_support
