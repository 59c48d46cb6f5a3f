// Work over many entries spread across the machine's cores, in blocks taken
// in turn so that a slow part (a slow disk, a cold cache) does not hold up
// one thread while the others wait. The caller's thread reports progress.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace file_dialog {

struct ProgressPacing {
  // Nothing is reported for a job done sooner than this: it would flicker.
  std::chrono::milliseconds first{100};
  std::chrono::milliseconds every{50};
};

// Called on the caller's thread with how many of the total are done; false
// stops the work at the next block.
using ProgressReport = std::function<bool(std::size_t done, std::size_t total)>;

// Calls work(begin, end) for blocks covering [0, total), each once, on up to
// threads threads (0: one per core). False if progress stopped it first.
// One block, or one thread, is worked on the caller's thread, without
// progress.
bool ForEachBlock(std::size_t total, std::size_t block,
                  const std::function<void(std::size_t, std::size_t)>& work,
                  const ProgressReport& progress = {}, ProgressPacing pacing = {},
                  unsigned threads = 0);

}  // namespace file_dialog
