// Display numbers held through X servers' own lock files: a lock left by a
// process that has gone must not hold a number for ever, a live one must.
#include "testing/display_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "testing/child_process.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// Above the band the sessions use, so that no running test meets these.
int TestNumber() { return 3000 + getpid() % 1000; }
std::string LockPath(int number) { return "/tmp/.X" + std::to_string(number) + "-lock"; }

pid_t GonePid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

std::string LockOf(pid_t pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
  return text;
}

TEST(DisplayLockTest, ALiveHolderKeepsTheNumberAndAGoneOneLosesIt) {
  const int number = TestNumber();
  {
    std::optional<DisplayLock> held = DisplayLock::Take(number);
    ASSERT_TRUE(held);
    EXPECT_EQ(ReadWholeFile(LockPath(number)), LockOf(getpid()));
    EXPECT_FALSE(DisplayLock::Take(number));
  }
  EXPECT_FALSE(fs::exists(LockPath(number)));

  // What a test killed by its deadline leaves behind.
  WriteWholeFile(LockPath(number), LockOf(GonePid()));
  std::optional<DisplayLock> taken = DisplayLock::Take(number);
  ASSERT_TRUE(taken);
  EXPECT_EQ(ReadWholeFile(LockPath(number)), LockOf(getpid()));
}

TEST(DisplayLockTest, FreeNumbersAreFoundPastHeldOnes) {
  std::optional<DisplayLock> first = DisplayLock::TakeFree(getpid());
  ASSERT_TRUE(first);
  std::optional<DisplayLock> second = DisplayLock::TakeFree(getpid());
  ASSERT_TRUE(second);
  EXPECT_NE(first->number(), second->number());
  EXPECT_GE(first->number(), 1000);
  EXPECT_LT(first->number(), 2000);
}

}  // namespace
}  // namespace testing_support
