// The slow folders' file system does what the dialog's cases take it to do,
// seen through the calls the program makes: getdents64 and stat.
#include "testing/slow_folders_mount.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using testing_support::SlowFoldersMount;
using testing_support::SlowFoldersShape;

constexpr int kEioNames = 2500;
constexpr int kUntypedNames = 30;
constexpr int kStatDelayMs = 300;
// Long enough for a look-up that answers to have answered on a busy machine.
constexpr auto kHangWait = std::chrono::milliseconds(1500);

struct Name {
  std::string name;
  unsigned char type = DT_UNKNOWN;
};

// One getdents64 call as the program makes it, into a 1 MiB buffer.
struct Batch {
  long result = 0;  // bytes, or -1
  int error = 0;
  std::vector<Name> names;
};

Batch ReadBatch(int fd) {
  static thread_local std::vector<char> buffer(1 << 20);
  Batch batch;
  batch.result = syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
  if (batch.result < 0) {
    batch.error = errno;
    return batch;
  }
  for (long at = 0; at < batch.result;) {
    const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
    batch.names.push_back({entry->d_name, entry->d_type});
    at += entry->d_reclen;
  }
  return batch;
}

// Every batch up to the end or the first error, which ends the list.
std::vector<Batch> ReadAll(const std::string& folder) {
  std::vector<Batch> batches;
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    ADD_FAILURE() << "open " << folder << ": " << std::strerror(errno);
    return batches;
  }
  do {
    batches.push_back(ReadBatch(fd));
  } while (batches.back().result > 0);
  close(fd);
  return batches;
}

class SlowFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    SlowFoldersShape shape;
    shape.slow = {5, 0};
    shape.statslow = {10, kStatDelayMs};
    shape.stathang = {10, 0};
    shape.deadmount = {10, 0};
    shape.eio = {kEioNames, 0};
    shape.untyped = {kUntypedNames, 0};
    mount = std::make_unique<SlowFoldersMount>(shape);
    if (!mount->unavailable().empty()) GTEST_SKIP() << "no FUSE: " << mount->unavailable();
  }

  std::unique_ptr<SlowFoldersMount> mount;
};

TEST_F(SlowFolders, EioHandsOutItsNamesOverSeveralCallsAndThenFails) {
  const std::vector<Batch> batches = ReadAll(*mount / "eio");
  ASSERT_GE(batches.size(), 3u);
  EXPECT_GT(batches.front().names.size(), 0u);
  EXPECT_LT(batches.front().names.size(), static_cast<std::size_t>(kEioNames))
      << "the first call gets a first batch, not all";
  EXPECT_EQ(batches.back().result, -1);
  EXPECT_EQ(batches.back().error, EIO) << std::strerror(batches.back().error);
  std::set<std::string> names;
  for (const Batch& batch : batches) {
    for (const Name& name : batch.names) {
      names.insert(name.name);
      EXPECT_EQ(name.type, DT_REG) << name.name;
    }
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kEioNames));
  EXPECT_TRUE(names.count("part1.bas") && names.count("part2500.bas"));
}

TEST_F(SlowFolders, UntypedNamesComeAsUnknownAndStatTellsFoldersFromFiles) {
  const std::vector<Batch> batches = ReadAll(*mount / "untyped");
  ASSERT_FALSE(batches.empty());
  EXPECT_EQ(batches.back().result, 0) << std::strerror(batches.back().error);
  int folders = 0;
  int files = 0;
  for (const Batch& batch : batches) {
    for (const Name& name : batch.names) {
      EXPECT_EQ(name.type, DT_UNKNOWN) << name.name;
      struct stat st {};
      ASSERT_EQ(lstat((*mount / "untyped/" + name.name).c_str(), &st), 0) << name.name;
      const bool folder = name.name.rfind("dir", 0) == 0;
      EXPECT_EQ(S_ISDIR(st.st_mode), folder) << name.name;
      EXPECT_EQ(S_ISREG(st.st_mode), !folder) << name.name;
      ++(folder ? folders : files);
    }
  }
  EXPECT_EQ(folders, kUntypedNames);
  EXPECT_EQ(files, kUntypedNames);
}

TEST_F(SlowFolders, TheFoldersOfOtherTestsListAsBefore) {
  for (const auto& [folder, first, count] :
       {std::tuple{"fast", "alpha.bas", 3}, std::tuple{"slow", "slow5.bas", 5},
        std::tuple{"deadmount", "gone", 11}, std::tuple{"stathang", "held10.bas", 10}}) {
    SCOPED_TRACE(folder);
    const std::vector<Batch> batches = ReadAll(*mount / folder);
    ASSERT_FALSE(batches.empty());
    EXPECT_EQ(batches.back().result, 0);
    std::set<std::string> names;
    for (const Batch& batch : batches) {
      for (const Name& name : batch.names) names.insert(name.name);
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(count));
    EXPECT_TRUE(names.count(first));
  }
}

TEST_F(SlowFolders, EachStatInStatslowWaitsItsDelayNothingCached) {
  const std::string path = *mount / "statslow/late3.bas";
  for (int i = 0; i < 2; ++i) {
    const auto start = std::chrono::steady_clock::now();
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kStatDelayMs))
        << "stat " << i + 1;
    EXPECT_TRUE(S_ISREG(st.st_mode));
  }
}

// Which look-ups answer and which never do (until the mount goes).
struct LookUpCase {
  const char* path;
  bool answers;
};

TEST_F(SlowFolders, LookUpsInHungPlacesNeverAnswerAndOthersDo) {
  // The kernel takes the fresh look-ups of one folder one at a time here:
  // beside gone/ hanging, its neighbours would wait too, so they are looked
  // up first.
  struct stat near {};
  ASSERT_EQ(lstat((*mount / "deadmount/near1.bas").c_str(), &near), 0);
  const LookUpCase cases[] = {
      {"stathang/held1.bas", false},   {"stathang/x.bas", false},    {"deadmount/gone", false},
      {"deadmount/gone/x.bas", false}, {"stathang", true},           {"deadmount", true},
      {"stuck/x.bas", true},           {"statslow/late1.bas", true}, {"fast/beta.bas", true}};
  struct Waiter {
    std::string path;
    bool answers;
    std::atomic<bool> done{false};
    std::thread thread;
  };
  std::vector<std::unique_ptr<Waiter>> waiters;
  for (const LookUpCase& one : cases) {
    auto waiter = std::make_unique<Waiter>();
    waiter->path = *mount / one.path;
    waiter->answers = one.answers;
    waiter->thread = std::thread([w = waiter.get()] {
      struct stat st {};
      lstat(w->path.c_str(), &st);
      w->done = true;
    });
    waiters.push_back(std::move(waiter));
  }
  std::this_thread::sleep_for(kHangWait);
  for (const auto& waiter : waiters)
    EXPECT_EQ(waiter->done.load(), waiter->answers) << waiter->path;
  mount.reset();  // what still waits hears an error
  for (const auto& waiter : waiters) {
    waiter->thread.join();
    EXPECT_TRUE(waiter->done.load()) << waiter->path;
  }
}

TEST_F(SlowFolders, MakingAFolderFailsAfterItsParentsWait) {
  EXPECT_EQ(mkdir((*mount / "fast/new").c_str(), 0755), -1);
  EXPECT_EQ(errno, EROFS) << std::strerror(errno);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(mkdir((*mount / "statslow/new").c_str(), 0755), -1);
  EXPECT_EQ(errno, EROFS) << std::strerror(errno);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kStatDelayMs));
}

}  // namespace
