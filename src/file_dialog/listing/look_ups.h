// The one owner of the dialogs' calls on the disk. Each runs on a thread of
// the file system it goes to, never on the dialog's, and its answer comes
// back through wake_fd(), which the dialog's one wait polls, and Deliver(),
// which runs the answers there. A call nobody wants any more is abandoned,
// never waited for. One that never returns (a dead mount) keeps its thread,
// but each file system has only so many, so a dead one never takes what
// other folders need.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace file_dialog {

class LookUps {
 public:
  // What one file system may hold at once: threads for short calls (a
  // screen of rows goes out together), and folder reads, each holding a
  // thread of its own, a second one reading ahead and two descriptors.
  static constexpr unsigned kLookUpThreads = 32;
  static constexpr unsigned kReadThreads = 4;
  // A call that waits this long for one of its file system's threads means
  // that the file system does not answer.
  static constexpr std::chrono::milliseconds kNoAnswerAfter{1000};
  // The threads' own stacks, whatever the process's stack limit.
  static constexpr std::size_t kStackBytes = std::size_t{512} << 10;

  enum class Kind { LookUp, Read };

  // Set when nobody wants the answer any more; long work looks at it.
  using Stop = std::atomic<bool>;
  // Runs on a thread of the file system; copy: which of the copies it is.
  using Work = std::function<void(const Stop& stop, unsigned copy)>;
  // Runs in Deliver: 0 once the work has run, or the errno of why it could
  // not (no thread could be started).
  using Answer = std::function<void(int error)>;

  struct Job;

  // Handed back by Post; dropping it abandons the call.
  class Ticket {
   public:
    Ticket() = default;
    explicit Ticket(std::shared_ptr<Job> job) : job_(std::move(job)) {}
    ~Ticket() { Abandon(); }
    Ticket(Ticket&&) noexcept = default;
    Ticket& operator=(Ticket&& other) noexcept;
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;

    // Posted, and not yet answered nor abandoned.
    bool pending() const;
    // Not started: the work is dropped. Under way: it is told to stop and
    // its answer is dropped.
    void Abandon();
    // How long since it was posted.
    std::chrono::steady_clock::duration waited() const;
    // Still waiting for a thread after kNoAnswerAfter: its file system's
    // threads are all held.
    bool stalled() const;

   private:
    std::shared_ptr<Job> job_;
  };

  LookUps();
  // Never waits: the threads under way end by themselves.
  ~LookUps();
  LookUps(const LookUps&) = delete;
  LookUps& operator=(const LookUps&) = delete;

  // The program's one owner, for the whole run: calls stuck in one dialog
  // still count in the next.
  static LookUps& Shared();

  // Readable when answers are waiting.
  int wake_fd() const;

  // work runs copies times at once, on threads of the file system that
  // `where` (a path) is on; answer runs after the last.
  Ticket Post(std::string_view where, Kind kind, Work work, Answer answer, unsigned copies = 1);

  // Runs the answers that have come, on the caller's thread; how many ran.
  std::size_t Deliver();

  // The look-up threads alive, in all.
  std::size_t threads() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace file_dialog
