#include "file_dialog/listing/folder_read_thread.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <set>

#include "testing/gated_folder_source.h"
#include "testing/listing_entries.h"
#include "testing/temp_folder.h"

namespace file_dialog {
namespace {

using namespace std::chrono_literals;
using testing_support::FolderGate;
using testing_support::GatedFolderSource;
using testing_support::TempFolder;

// Only guards against a hang.
constexpr auto kDeadline = 30000ms;

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back("n" + std::to_string(i));
  return names;
}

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
  auto gate = std::make_shared<FolderGate>();
  FolderReadThread read({"gone/", "a/"}, GatedFolderSource({{"a/", {gate, Numbered(250)}}}, 100));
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
  ASSERT_TRUE(gate->WaitForReads(2, kDeadline));
  EXPECT_FALSE(Readable(read.wake_fd(), 50ms));

  gate->Allow(2);
  progress = TakeUntil(read, listing, 250);
  EXPECT_TRUE(progress.done);
  EXPECT_EQ(progress.error, 0);
  std::set<std::string> names;
  for (std::size_t i = 0; i < listing.size(); ++i) names.emplace(listing.name(i));
  const std::vector<std::string> all = Numbered(250);
  EXPECT_EQ(names, std::set<std::string>(all.begin(), all.end()));
}

TEST(FolderReadThreadTest, NoCandidateOpensGivesTheLastError) {
  FolderReadThread read({"x/", "y/"}, GatedFolderSource({}, 100));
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
  auto gate = std::make_shared<FolderGate>();
  {
    FolderReadThread read({"a/"}, GatedFolderSource({{"a/", {gate, Numbered(1000)}}}, 100));
    ASSERT_TRUE(gate->WaitForReads(1, kDeadline));
  }
  EXPECT_FALSE(gate->WaitForSourcesGone(1, 0ms));
  gate->Allow(100);
  ASSERT_TRUE(gate->WaitForSourcesGone(1, kDeadline));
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
  const std::map<std::string, bool> got = testing_support::Entries(listing);
  EXPECT_EQ(got, testing_support::Entries(whole));
  EXPECT_EQ(got.size(), 301u);
}

}  // namespace
}  // namespace file_dialog
