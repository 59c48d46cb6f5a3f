#include "file_dialog/listing/look_ups.h"

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "file_dialog/listing/mount_table.h"
#include "platform/worker_signals.h"

namespace file_dialog {
namespace {

using Clock = std::chrono::steady_clock;

// A thread with nothing to do waits this long for more, then ends.
constexpr auto kIdleEnd = std::chrono::seconds(5);
// How old the mount table may be when a call is posted.
constexpr auto kMountsFresh = std::chrono::seconds(2);

}  // namespace

struct LookUps::Job {
  Work work;
  Answer answer;
  std::string key;  // a read's folder: one read of it at a time
  Stop stop{false};
  Clock::time_point posted = Clock::now();
  // Under the core's mutex:
  unsigned copies = 1, running = 0;
  std::atomic<unsigned> to_start{1};  // read without the mutex by stalled()
  bool answered = false;              // handed to Deliver, or abandoned
  int error = 0;
};

struct LookUps::Core {
  struct Pool {
    unsigned threads = 0, idle = 0;
    std::deque<std::shared_ptr<Job>> queue;
    // The reads under way, by folder.
    std::multimap<std::string, const Job*, std::less<>> running;
    // Idle threads already woken for a job: not to be counted again.
    unsigned wakes = 0;
    std::condition_variable more;
  };

  Core() : wake_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), mounts(MountTable::Read()) {}
  ~Core() {
    if (wake_fd >= 0) close(wake_fd);
  }

  void Wake() const {
    const std::uint64_t one = 1;
    if (wake_fd >= 0) (void)!write(wake_fd, &one, sizeof one);
  }

  // Under the mutex. The job's copies in the pool's queue, and threads to
  // take them where there are too few idle.
  void Queue(Pool& pool, unsigned cap, const std::shared_ptr<Job>& job,
             const std::shared_ptr<Core>& self) {
    for (unsigned i = 0; i < job->copies; ++i) pool.queue.push_back(job);
    unsigned wanted = job->copies;
    const unsigned woken = std::min(wanted, pool.idle - std::min(pool.idle, pool.wakes));
    pool.wakes += woken;
    for (unsigned i = 0; i < woken; ++i) pool.more.notify_one();
    wanted -= woken;
    while (wanted > 0 && pool.threads < cap) {
      const int error = Start(pool, self);
      if (error != 0) {
        if (pool.threads == 0) FailQueued(pool, error);
        break;
      }
      --wanted;
    }
  }

  // Under the mutex: no thread at all could be had for this pool.
  void FailQueued(Pool& pool, int error) {
    while (!pool.queue.empty()) {
      std::shared_ptr<Job> job = std::move(pool.queue.front());
      pool.queue.pop_front();
      job->error = error;
      if (--job->to_start == 0 && job->running == 0) Finish(job);
    }
  }

  struct ThreadStart {
    std::shared_ptr<Core> core;
    Pool* pool;
  };

  int Start(Pool& pool, const std::shared_ptr<Core>& self) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return EAGAIN;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, kStackBytes);
    auto* start = new (std::nothrow) ThreadStart{self, &pool};
    int error = start == nullptr ? ENOMEM : 0;
    pthread_t thread;
    if (error == 0) {
      const platform::WorkerSignalsBlocked signals;
      error = pthread_create(&thread, &attr, &ThreadMain, start);
    }
    pthread_attr_destroy(&attr);
    if (error != 0) {
      delete start;
      return error;
    }
    ++pool.threads;
    ++threads;
    return 0;
  }

  static void* ThreadMain(void* arg) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(arg));
    start->core->Serve(*start->pool);
    return nullptr;
  }

  // Under the mutex: whether an abandoned read of the folder still runs.
  static bool AbandonedRunning(const Pool& pool, const std::string& key) {
    const auto [begin, end] = pool.running.equal_range(key);
    return std::any_of(begin, end, [](const auto& run) { return run.second->stop.load(); });
  }

  // Under the mutex: the first copy queued that may start, abandoned ones
  // dropped on the way. A read of a folder waits while an abandoned read of
  // it still runs: reading a stuck folder again holds no more threads.
  std::shared_ptr<Job> Next(Pool& pool) {
    for (auto it = pool.queue.begin(); it != pool.queue.end();) {
      std::shared_ptr<Job> job = *it;
      if (job->stop.load()) {
        it = pool.queue.erase(it);
        if (--job->to_start == 0 && job->running == 0) Finish(job);
        continue;
      }
      if (!job->key.empty() && AbandonedRunning(pool, job->key)) {
        ++it;
        continue;
      }
      pool.queue.erase(it);
      return job;
    }
    return nullptr;
  }

  void Serve(Pool& pool) {
    std::unique_lock lock(mutex);
    for (;;) {
      std::shared_ptr<Job> job = Next(pool);
      if (!job) {
        ++pool.idle;
        const bool more =
            pool.more.wait_for(lock, kIdleEnd, [&] { return (job = Next(pool)) != nullptr; });
        --pool.idle;
        if (pool.wakes > 0) --pool.wakes;
        if (!more) break;
      }
      const unsigned copy = job->copies - job->to_start--;
      ++job->running;
      auto run = job->key.empty() ? pool.running.end() : pool.running.emplace(job->key, job.get());
      lock.unlock();
      try {
        job->work(job->stop, copy);
      } catch (...) {
        // The work says what went wrong in what it hands back; a throw
        // must not end the program from a thread of its own.
      }
      lock.lock();
      if (run != pool.running.end()) {
        pool.running.erase(run);
        // A read of the same folder may start now.
        pool.more.notify_all();
      }
      if (--job->running == 0 && job->to_start == 0) Finish(job);
    }
    --pool.threads;
    --threads;
  }

  // Under the mutex.
  void Finish(const std::shared_ptr<Job>& job) {
    if (job->answered) return;
    job->answered = true;
    if (job->stop.load()) return;
    done.push_back(job);
    Wake();
  }

  Pool& PoolFor(std::string_view where, Kind kind) {
    const Clock::time_point now = Clock::now();
    if (now - mounts_read > kMountsFresh) {
      // procfs answers at once: this is the process's own table.
      mounts = MountTable::Read();
      mounts_read = now;
    }
    const std::string& mount = mounts.MountOf(where);
    return (kind == Kind::Read ? reads : look_ups)[mount];
  }

  const int wake_fd;
  mutable std::mutex mutex;
  MountTable mounts;
  Clock::time_point mounts_read = Clock::now();
  // Pools are never removed: the threads hold on to theirs.
  std::map<std::string, Pool, std::less<>> look_ups, reads;
  std::vector<std::shared_ptr<Job>> done;
  std::size_t threads = 0;
};

LookUps::Ticket& LookUps::Ticket::operator=(Ticket&& other) noexcept {
  if (this != &other) {
    Abandon();
    job_ = std::move(other.job_);
  }
  return *this;
}

bool LookUps::Ticket::pending() const { return job_ != nullptr && !job_->stop.load(); }

void LookUps::Ticket::Abandon() {
  if (job_ == nullptr) return;
  // Seen by the threads before they start a copy, and by Deliver.
  job_->stop.store(true);
  job_.reset();
}

std::chrono::steady_clock::duration LookUps::Ticket::waited() const {
  if (job_ == nullptr) return {};
  return Clock::now() - job_->posted;
}

bool LookUps::Ticket::stalled() const {
  if (job_ == nullptr || waited() < kNoAnswerAfter) return false;
  return job_->to_start == job_->copies;
}

LookUps::LookUps() : core_(std::make_shared<Core>()) {}

LookUps::~LookUps() {
  std::lock_guard lock(core_->mutex);
  for (auto* pools : {&core_->look_ups, &core_->reads}) {
    for (auto& [mount, pool] : *pools) {
      for (const std::shared_ptr<Job>& job : pool.queue) job->stop.store(true);
    }
  }
  core_->done.clear();
}

LookUps& LookUps::Shared() {
  // Never destroyed: threads stuck on a dead mount may outlive any owner.
  static LookUps* const shared = new LookUps;
  return *shared;
}

int LookUps::wake_fd() const { return core_->wake_fd; }

LookUps::Ticket LookUps::Post(std::string_view where, Kind kind, Work work, Answer answer,
                              unsigned copies) {
  auto job = std::make_shared<Job>();
  job->work = std::move(work);
  job->answer = std::move(answer);
  job->copies = std::max(1u, copies);
  if (kind == Kind::Read) job->key = std::string(where);
  job->to_start = job->copies;
  std::lock_guard lock(core_->mutex);
  Core::Pool& pool = core_->PoolFor(where, kind);
  core_->Queue(pool, kind == Kind::Read ? kReadThreads : kLookUpThreads, job, core_);
  return Ticket(job);
}

std::size_t LookUps::Deliver() {
  std::uint64_t count = 0;
  (void)!read(core_->wake_fd, &count, sizeof count);
  std::vector<std::shared_ptr<Job>> done;
  {
    std::lock_guard lock(core_->mutex);
    done.swap(core_->done);
  }
  std::size_t ran = 0;
  for (const std::shared_ptr<Job>& job : done) {
    // Abandoned after it ended: nobody wants it.
    if (job->stop.load()) continue;
    job->stop.store(true);  // answered: pending() is false from here on
    Answer answer = std::move(job->answer);
    if (answer) answer(job->error);
    ++ran;
  }
  return ran;
}

std::size_t LookUps::threads() const {
  std::lock_guard lock(core_->mutex);
  return core_->threads;
}

}  // namespace file_dialog
