// A folder that hands its names over only when the test lets it: each read
// of a piece waits for a permit, so a test can see what a dialog does while
// a folder is still being read, or one whose read never returns.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "file_dialog/listing/folder_read_thread.h"

namespace testing_support {

struct FolderGate {
  std::mutex mutex;
  std::condition_variable changed;
  int permits = 0;
  int reads_started = 0;
  int sources_gone = 0;

  void Allow(int pieces);
  // False when fewer reads than count have started within the deadline.
  bool WaitForReads(int count, std::chrono::milliseconds deadline);
  bool WaitForSourcesGone(int count, std::chrono::milliseconds deadline);
};

// A folder's entries (a trailing "/" marks a folder, a "?" one whose type
// the directory entry does not give) in the order they are handed over, and
// the gate they wait at.
struct GatedFolder {
  std::shared_ptr<FolderGate> gate;
  std::vector<std::string> entries;
  // The read after the last entries throws std::bad_alloc, as one that runs
  // out of memory does.
  bool out_of_memory_at_end = false;
  // The read that hands the last entries over fails with this errno.
  int error_at_end = 0;
};

// The folders it knows, by path as opened, piece_size entries a piece.
// Another path fails to open with ENOENT.
std::unique_ptr<file_dialog::FolderSource> GatedFolderSource(
    std::map<std::string, GatedFolder> folders, std::size_t piece_size);

}  // namespace testing_support
