// The slow folders' file system (slow_folders_fuse_main.cpp, which says what
// each folder does) mounted for a test. Taken down, with whatever waits on
// it, when the object goes.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "testing/temp_folder.h"

namespace testing_support {

// How many names a folder holds and how long each call it delays waits.
struct FolderShape {
  int names = 0;
  int delay_ms = 0;
};

struct SlowFoldersShape {
  FolderShape slow;       // each read of the folder waits
  FolderShape statslow;   // each look-up of one of its names waits
  FolderShape stathang;   // a look-up of any name in it never answers
  FolderShape deadmount;  // files beside gone/, whose look-up never answers
  FolderShape eio;        // names read before a read fails with EIO
  FolderShape untyped;    // as many folders as files, all read as DT_UNKNOWN
};

class SlowFoldersMount {
 public:
  explicit SlowFoldersMount(const SlowFoldersShape& shape);
  // Only slow/ shaped: names files, each read delay_ms.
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
  // The file system's process, to tell its threads from the program's.
  pid_t pid() const { return pid_; }

 private:
  TempFolder place_;
  std::string path_;
  std::string unavailable_;
  pid_t pid_ = -1;
};

}  // namespace testing_support
