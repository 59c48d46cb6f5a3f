// The slow folders' file system (slow_folders_fuse_main.cpp) mounted for a
// test: slow/ answers each read late, stuck/ never, frozen/ not even its
// opening, fast/ at once. Taken
// down, with whatever waits on it, when the object goes.
#pragma once

#include <sys/types.h>

#include <string>

#include "testing/temp_folder.h"

namespace testing_support {

class SlowFoldersMount {
 public:
  SlowFoldersMount(int names, int delay_ms);
  ~SlowFoldersMount();
  SlowFoldersMount(const SlowFoldersMount&) = delete;
  SlowFoldersMount& operator=(const SlowFoldersMount&) = delete;

  // Empty when it is up; otherwise why not (no FUSE here), for GTEST_SKIP.
  const std::string& unavailable() const { return unavailable_; }
  // The mount point, without a trailing "/".
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view relative) const {
    return path_ + "/" + std::string(relative);
  }

 private:
  TempFolder place_;
  std::string path_;
  std::string unavailable_;
  pid_t pid_ = -1;
};

}  // namespace testing_support
