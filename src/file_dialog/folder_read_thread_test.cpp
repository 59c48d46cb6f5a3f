#include "file_dialog/folder_read_thread.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <set>

#include "testing/temp_folder.h"

namespace file_dialog {
namespace {

using testing_support::TempFolder;

using namespace std::chrono_literals;

// Only guards against a hang.
constexpr auto kDeadline = 30s;

// A folder whose pieces come when the test lets them: each ReadPiece waits
// for a permit. Opening a path that is not in folders fails with ENOENT.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  int permits = 0;
  int reads_started = 0;
  std::promise<void> destroyed;

  void Allow(int count) {
    std::lock_guard lock(mutex);
    permits += count;
    changed.notify_all();
  }
  bool WaitForReads(int count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kDeadline, [&] { return reads_started >= count; });
  }
};

class GatedSource : public FolderSource {
 public:
  GatedSource(std::shared_ptr<Gate> gate, std::map<std::string, int> folders)
      : gate_(std::move(gate)), folders_(std::move(folders)) {}
  ~GatedSource() override { gate_->destroyed.set_value(); }

  int Open(const std::string& path) override {
    auto found = folders_.find(path);
    if (found == folders_.end()) return ENOENT;
    prefix_ = path;
    left_ = found->second;
    return 0;
  }
  bool ReadPiece(FolderListing& piece) override {
    std::unique_lock lock(gate_->mutex);
    ++gate_->reads_started;
    gate_->changed.notify_all();
    gate_->changed.wait(lock, [&] { return gate_->permits > 0; });
    --gate_->permits;
    for (int i = 0; i < 100 && left_ > 0; ++i, --left_) {
      piece.Add(prefix_ + std::to_string(left_), left_ % 10 == 0);
    }
    return left_ > 0;
  }
  int error() const override { return 0; }

 private:
  std::shared_ptr<Gate> gate_;
  std::map<std::string, int> folders_;
  std::string prefix_;
  int left_ = 0;
};

bool Readable(int fd, std::chrono::milliseconds wait) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, static_cast<int>(wait.count())) == 1;
}

ReadProgress TakeUntil(FolderReadThread& read, FolderListing& listing, std::size_t names) {
  ReadProgress progress;
  const auto until = std::chrono::steady_clock::now() + kDeadline;
  while (std::chrono::steady_clock::now() < until) {
    if (!Readable(read.wake_fd(), 100ms)) continue;
    progress = read.Take(listing);
    if (listing.size() >= names || progress.done) break;
  }
  return progress;
}

TEST(FolderReadThreadTest, PiecesAreHandedOverAsTheyComeAndWakeThePoller) {
  auto gate = std::make_shared<Gate>();
  FolderReadThread read({"gone/", "a/"}, std::make_unique<GatedSource>(
                                             gate, std::map<std::string, int>{{"a/", 250}}));
  FolderListing listing;
  ReadProgress progress = TakeUntil(read, listing, 0);
  EXPECT_EQ(progress.opened, 1);
  EXPECT_FALSE(progress.done);

  gate->Allow(1);
  progress = TakeUntil(read, listing, 100);
  EXPECT_EQ(listing.size(), 100u);
  EXPECT_EQ(progress.names, 100u);
  EXPECT_FALSE(progress.done);
  // Nothing more is let through: nothing wakes the poller.
  ASSERT_TRUE(gate->WaitForReads(2));
  EXPECT_FALSE(Readable(read.wake_fd(), 50ms));

  gate->Allow(2);
  progress = TakeUntil(read, listing, 250);
  EXPECT_TRUE(progress.done);
  EXPECT_EQ(progress.error, 0);
  EXPECT_EQ(listing.size(), 250u);
  std::set<std::string> names;
  for (std::size_t i = 0; i < listing.size(); ++i) names.emplace(listing.name(i));
  EXPECT_EQ(names.size(), 250u);
  EXPECT_EQ(names.count("a/250"), 1u);
  EXPECT_EQ(names.count("a/1"), 1u);
}

TEST(FolderReadThreadTest, NoCandidateOpensGivesTheLastError) {
  auto gate = std::make_shared<Gate>();
  FolderReadThread read({"x/", "y/"},
                        std::make_unique<GatedSource>(gate, std::map<std::string, int>{}));
  FolderListing listing;
  const ReadProgress progress = TakeUntil(read, listing, 0);
  EXPECT_TRUE(progress.done);
  EXPECT_EQ(progress.opened, -1);
  EXPECT_EQ(progress.error, ENOENT);
}

// A read that never returns (a hung mount): dropping the reader does not
// wait for it, and once the call does return the thread reads no further
// and lets go of everything.
TEST(FolderReadThreadTest, DroppingItWhileAReadHangsReturnsAtOnce) {
  auto gate = std::make_shared<Gate>();
  std::future<void> destroyed = gate->destroyed.get_future();
  {
    FolderReadThread read(
        {"a/"}, std::make_unique<GatedSource>(gate, std::map<std::string, int>{{"a/", 1000}}));
    ASSERT_TRUE(gate->WaitForReads(1));
  }
  EXPECT_EQ(destroyed.wait_for(0ms), std::future_status::timeout);
  gate->Allow(100);
  ASSERT_EQ(destroyed.wait_for(kDeadline), std::future_status::ready);
  std::lock_guard lock(gate->mutex);
  EXPECT_EQ(gate->reads_started, 1);
}

TEST(FolderReadThreadTest, ReadsARealFolderAsAWholeReadDoes) {
  TempFolder t;
  for (int i = 0; i < 300; ++i) t.File("f" + std::to_string(i));
  t.Folder("sub");
  FolderReadThread read({t / "missing/", t.path()});
  FolderListing listing;
  const ReadProgress progress = TakeUntil(read, listing, 100000);
  EXPECT_TRUE(progress.done);
  EXPECT_EQ(progress.opened, 1);
  EXPECT_EQ(progress.error, 0);
  FolderListing whole;
  ASSERT_EQ(whole.Read(t.path()), 0);
  std::map<std::string, bool> got, expected;
  for (std::size_t i = 0; i < listing.size(); ++i)
    got[std::string(listing.name(i))] = listing.is_folder(i);
  for (std::size_t i = 0; i < whole.size(); ++i)
    expected[std::string(whole.name(i))] = whole.is_folder(i);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(got.size(), 301u);
}

}  // namespace
}  // namespace file_dialog
