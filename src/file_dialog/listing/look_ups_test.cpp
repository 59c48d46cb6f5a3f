#include "file_dialog/listing/look_ups.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "file_dialog/listing/mount_table.h"

namespace file_dialog {
namespace {

using namespace std::chrono_literals;

// Holds the work posted to it until opened; open at the end, so the
// threads it held end too.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened_cv;
  bool opened = false;
  int waiting = 0;
  void Pass() {
    std::unique_lock lock(mutex);
    ++waiting;
    opened_cv.wait(lock, [&] { return opened; });
  }
  void Open() {
    std::lock_guard lock(mutex);
    opened = true;
    opened_cv.notify_all();
  }
  int Waiting() {
    std::lock_guard lock(mutex);
    return waiting;
  }
};

// Delivers until done() or the deadline, polling wake_fd as a dialog does.
bool DeliverUntil(LookUps& look_ups, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd ready{look_ups.wake_fd(), POLLIN, 0};
    poll(&ready, 1, 50);
    look_ups.Deliver();
  }
  return true;
}

TEST(LookUps, WorkRunsElsewhereAndItsAnswerOnlyInDeliver) {
  LookUps look_ups;
  const std::thread::id here = std::this_thread::get_id();
  std::atomic<bool> worked_here{true}, worked{false};
  bool answered = false;
  LookUps::Ticket ticket = look_ups.Post(
      "/tmp/a", LookUps::Kind::LookUp,
      [&](const LookUps::Stop&, unsigned) {
        worked_here = std::this_thread::get_id() == here;
        worked = true;
      },
      [&](int error) {
        EXPECT_EQ(error, 0);
        EXPECT_EQ(std::this_thread::get_id(), here);
        answered = true;
      });
  EXPECT_TRUE(ticket.pending());
  while (!worked) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(answered) << "answered outside Deliver";
  ASSERT_TRUE(DeliverUntil(look_ups, [&] { return answered; }));
  EXPECT_FALSE(worked_here);
  EXPECT_FALSE(ticket.pending());
}

// A signal sent to the process must wake the dialog's wait, so the threads
// that work for it take none; a fault of their own still reaches them.
TEST(LookUps, WorkThreadsLeaveTheProcesssSignalsToTheDialogsThread) {
  LookUps look_ups;
  struct Kind {
    LookUps::Kind kind;
    const char* path;
  };
  for (const Kind posted :
       {Kind{LookUps::Kind::LookUp, "/tmp/a"}, Kind{LookUps::Kind::Read, "/tmp/b"}}) {
    sigset_t mask;
    sigemptyset(&mask);
    bool answered = false;
    LookUps::Ticket ticket = look_ups.Post(
        posted.path, posted.kind,
        [&](const LookUps::Stop&, unsigned) { pthread_sigmask(SIG_BLOCK, nullptr, &mask); },
        [&](int) { answered = true; });
    ASSERT_TRUE(DeliverUntil(look_ups, [&] { return answered; }));
    for (const int signal : {SIGWINCH, SIGTSTP, SIGCONT, SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
      EXPECT_EQ(sigismember(&mask, signal), 1) << strsignal(signal);
    }
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
      EXPECT_EQ(sigismember(&mask, signal), 0) << strsignal(signal);
    }
  }
}

TEST(LookUps, CopiesRunAtOnceAndAnswerOnceAfterTheLast) {
  LookUps look_ups;
  auto gate = std::make_shared<Gate>();
  std::mutex mutex;
  std::set<unsigned> copies;
  int answers = 0;
  LookUps::Ticket ticket = look_ups.Post(
      "/tmp/b", LookUps::Kind::LookUp,
      [&, gate](const LookUps::Stop&, unsigned copy) {
        {
          std::lock_guard lock(mutex);
          copies.insert(copy);
        }
        gate->Pass();
      },
      [&](int) { ++answers; }, 6);
  // All six are held at once: they run side by side, not one after another.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (gate->Waiting() < 6 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(gate->Waiting(), 6);
  look_ups.Deliver();
  EXPECT_EQ(answers, 0);
  gate->Open();
  ASSERT_TRUE(DeliverUntil(look_ups, [&] { return answers > 0; }));
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(copies, (std::set<unsigned>{0, 1, 2, 3, 4, 5}));
}

TEST(LookUps, AbandonedWorkIsNotAnsweredAndNotStartedIfItWaits) {
  LookUps look_ups;
  auto gate = std::make_shared<Gate>();
  std::atomic<int> started{0};
  std::atomic<bool> saw_stop{false};
  bool answered = false;
  // Reads of as many folders as the pool has threads held, and more waiting.
  std::vector<LookUps::Ticket> held;
  for (unsigned i = 0; i < LookUps::kReadThreads + 2; ++i) {
    held.push_back(look_ups.Post(
        "/tmp/c" + std::to_string(i), LookUps::Kind::Read,
        [&, gate](const LookUps::Stop& stop, unsigned) {
          ++started;
          gate->Pass();
          saw_stop = stop.load();
        },
        [&](int) { answered = true; }));
  }
  while (gate->Waiting() < static_cast<int>(LookUps::kReadThreads))
    std::this_thread::sleep_for(1ms);
  held.clear();
  gate->Open();
  // The ones that waited for a thread never start; those under way end told.
  const auto until = std::chrono::steady_clock::now() + 200ms;
  while (std::chrono::steady_clock::now() < until) {
    look_ups.Deliver();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(started.load(), static_cast<int>(LookUps::kReadThreads));
  EXPECT_TRUE(saw_stop.load());
  EXPECT_FALSE(answered);
}

TEST(LookUps, AStuckFileSystemHoldsItsOwnThreadsOnlyAndSaysSo) {
  LookUps look_ups;
  auto gate = std::make_shared<Gate>();
  // A mount that never answers: every thread it may have, and more waiting.
  const std::string dead = MountTable::Read().MountOf("/proc/self");
  ASSERT_EQ(dead, "/proc") << "the test needs /proc mounted";
  std::vector<LookUps::Ticket> stuck;
  for (unsigned i = 0; i < LookUps::kLookUpThreads + 3; ++i) {
    stuck.push_back(look_ups.Post(
        "/proc/" + std::to_string(i), LookUps::Kind::LookUp,
        [gate](const LookUps::Stop&, unsigned) { gate->Pass(); }, [](int) {}));
  }
  while (gate->Waiting() < static_cast<int>(LookUps::kLookUpThreads)) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(look_ups.threads(), LookUps::kLookUpThreads);
  // Another file system still answers at once.
  bool answered = false;
  LookUps::Ticket other = look_ups.Post(
      "/", LookUps::Kind::LookUp, [](const LookUps::Stop&, unsigned) {},
      [&](int) { answered = true; });
  EXPECT_TRUE(DeliverUntil(look_ups, [&] { return answered; }));
  EXPECT_FALSE(stuck.front().stalled());
  std::this_thread::sleep_for(LookUps::kNoAnswerAfter + 100ms);
  EXPECT_FALSE(stuck.front().stalled()) << "it has a thread; it waits on the disk";
  EXPECT_TRUE(stuck.back().stalled()) << "no thread was left for it";
  gate->Open();
}

TEST(LookUps, ReadingAStuckFolderAgainWaitsForItsReadAndOthersGoOn) {
  LookUps look_ups;
  auto gate = std::make_shared<Gate>();
  auto read = [&](const char* folder) {
    return look_ups.Post(
        folder, LookUps::Kind::Read, [gate](const LookUps::Stop&, unsigned) { gate->Pass(); },
        [](int) {});
  };
  std::vector<LookUps::Ticket> again;
  again.push_back(read("/tmp/stuck/"));
  while (gate->Waiting() < 1) std::this_thread::sleep_for(1ms);
  // Read again and again, each earlier one abandoned as F5 does.
  for (int i = 0; i < 20; ++i) {
    again.front().Abandon();
    again.push_back(read("/tmp/stuck/"));
  }
  LookUps::Ticket other = read("/tmp/other/");
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (gate->Waiting() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(gate->Waiting(), 2) << "the other folder's read started, and no second one of stuck/";
  EXPECT_LE(look_ups.threads(), LookUps::kReadThreads);
  std::this_thread::sleep_for(LookUps::kNoAnswerAfter + 100ms);
  EXPECT_TRUE(again.back().stalled());
  EXPECT_FALSE(other.stalled());
  gate->Open();
}

TEST(MountTable, APathIsOnTheDeepestMountPointThatHoldsIt) {
  const MountTable table = MountTable::Parse(
      "22 1 8:1 / / rw shared:1 - ext4 /dev/sda1 rw\n"
      "30 22 0:5 / /mnt rw - tmpfs tmpfs rw\n"
      "31 30 0:40 / /mnt/nfs\\040share rw - nfs srv:/x rw\n"
      "32 22 0:41 / /home/ann/remote rw - fuse.sshfs ann@h: rw\n");
  struct Case {
    const char* path;
    const char* mount;
  } cases[] = {
      {"/", "/"},
      {"/etc/passwd", "/"},
      {"/mnt", "/mnt"},
      {"/mnt/", "/mnt"},
      {"/mntx/a", "/"},
      {"/mnt/nfs share/a/b", "/mnt/nfs share"},
      {"/mnt/nfs", "/mnt"},
      {"/home/ann/remote/", "/home/ann/remote"},
      {"/home/ann/remoteness", "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(table.MountOf(c.path), c.mount) << c.path;
  EXPECT_EQ(MountTable::Parse("").MountOf("/a"), "/");
}

}  // namespace
}  // namespace file_dialog
