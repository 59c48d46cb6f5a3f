// What the dialogs' rules ask of the disk while one of these lives: each
// stat, lstat, pathconf and access check, with its path, in order.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class DiskLooks {
 public:
  DiskLooks();  // one at a time
  ~DiskLooks();
  DiskLooks(const DiskLooks&) = delete;
  DiskLooks& operator=(const DiskLooks&) = delete;

  // "stat /tmp/x/prog.bas", ...
  std::vector<std::string> looks() const;
  std::size_t Count(std::string_view call, std::string_view path) const;
  // The looks made more than once, each named once.
  std::vector<std::string> Repeated() const;
};

// Each path among paths stat'ed once, and nothing looked at twice; else
// every look, in order.
::testing::AssertionResult EachLookOnce(const DiskLooks& looks,
                                        const std::vector<std::string>& paths);

}  // namespace testing_support
