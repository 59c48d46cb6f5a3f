#include "file_dialog/listing/parallel_blocks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/worker_signals.h"

namespace file_dialog {
namespace {

struct SharedWork {
  SharedWork(std::size_t total_entries, std::size_t block_size,
             const std::function<void(std::size_t, std::size_t)>& job)
      : total(total_entries), block(block_size), work(&job) {}

  std::size_t total;
  std::size_t block;
  const std::function<void(std::size_t, std::size_t)>* work;
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable finished;
  unsigned running = 0;

  void Run() {
    while (!stop.load(std::memory_order_relaxed)) {
      std::size_t begin = next.fetch_add(block);
      if (begin >= total) break;
      std::size_t end = std::min(total, begin + block);
      (*work)(begin, end);
      done.fetch_add(end - begin, std::memory_order_relaxed);
    }
    std::lock_guard lock(mutex);
    if (--running == 0) finished.notify_all();
  }
};

void WorkHere(std::size_t total, std::size_t block,
              const std::function<void(std::size_t, std::size_t)>& work) {
  for (std::size_t begin = 0; begin < total; begin += block) {
    work(begin, std::min(total, begin + block));
  }
}

unsigned ThreadsFor(std::size_t blocks, unsigned wanted) {
  if (wanted == 0) wanted = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::min<std::size_t>(wanted, blocks));
}

}  // namespace

bool ForEachBlock(std::size_t total, std::size_t block,
                  const std::function<void(std::size_t, std::size_t)>& work,
                  const ProgressReport& progress, ProgressPacing pacing, unsigned threads) {
  if (total == 0) return true;
  block = std::max<std::size_t>(block, 1);
  if (total <= block || threads == 1) {
    // Not worth a thread, or asked for none: done here, and not stopped.
    WorkHere(total, block, work);
    return true;
  }
  SharedWork shared(total, block, work);
  unsigned count = ThreadsFor((total + block - 1) / block, threads);
  shared.running = count;
  std::vector<std::jthread> pool;
  pool.reserve(count);
  try {
    const platform::WorkerSignalsBlocked signals;
    for (unsigned i = 0; i < count; ++i) pool.emplace_back([&shared] { shared.Run(); });
  } catch (const std::system_error&) {
    // The system gave fewer threads (a limit on processes): the work goes
    // to those there are, or is done here.
    std::lock_guard lock(shared.mutex);
    shared.running -= count - static_cast<unsigned>(pool.size());
  }
  if (pool.empty()) {
    WorkHere(total, block, work);
    return true;
  }

  std::unique_lock lock(shared.mutex);
  auto wait = pacing.first;
  while (!shared.finished.wait_for(lock, wait, [&] { return shared.running == 0; })) {
    wait = pacing.every;
    if (!progress || shared.stop) continue;
    lock.unlock();
    bool go_on = progress(shared.done.load(std::memory_order_relaxed), total);
    lock.lock();
    if (!go_on) shared.stop = true;
  }
  // A stop that came after the last block still leaves the work whole.
  return shared.done.load() == total;
}

}  // namespace file_dialog
