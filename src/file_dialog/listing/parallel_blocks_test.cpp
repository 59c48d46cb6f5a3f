#include "file_dialog/listing/parallel_blocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace file_dialog {
namespace {

TEST(ForEachBlockTest, EveryEntryIsWorkedOnOnce) {
  struct Case {
    std::size_t total, block;
    unsigned threads;
  };
  const Case cases[] = {{0, 4, 0},    {50, 7, 1},    {1, 4, 0},       {7, 3, 4},
                        {1000, 1, 3}, {1000, 64, 0}, {1000, 5000, 8}, {100000, 1024, 0}};
  for (const Case& c : cases) {
    auto seen = std::make_unique<std::atomic<int>[]>(c.total + 1);
    bool whole = ForEachBlock(
        c.total, c.block,
        [&](std::size_t begin, std::size_t end) {
          EXPECT_LT(begin, end);
          EXPECT_LE(end - begin, c.block);
          for (std::size_t i = begin; i < end; ++i) seen[i].fetch_add(1);
        },
        {}, {}, c.threads);
    EXPECT_TRUE(whole);
    for (std::size_t i = 0; i < c.total; ++i) ASSERT_EQ(seen[i].load(), 1) << c.total << " " << i;
  }
}

TEST(ForEachBlockTest, ProgressCountsUpAndMayStopTheWork) {
  for (bool stop : {false, true}) {
    std::atomic<bool> reported{false};
    std::atomic<std::size_t> worked{0};
    std::vector<std::size_t> counts;
    bool whole = ForEachBlock(
        400, 1,
        [&](std::size_t, std::size_t) {
          // Holds the work until progress has been seen, so there is some.
          while (!reported.load()) std::this_thread::yield();
          // Long enough in all that the stop lands before the end.
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          worked.fetch_add(1);
        },
        [&](std::size_t done, std::size_t total) {
          EXPECT_EQ(total, 400u);
          counts.push_back(done);
          reported = true;
          return !stop;
        },
        {std::chrono::milliseconds(0), std::chrono::milliseconds(1)}, 2);
    ASSERT_FALSE(counts.empty());
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_LE(counts.back(), 400u);
    if (stop) {
      // Each thread ends the block it holds and takes no more; no report
      // after the stop.
      EXPECT_FALSE(whole);
      EXPECT_EQ(counts.size(), 1u);
      EXPECT_LT(worked.load(), 400u);
    } else {
      EXPECT_TRUE(whole);
      EXPECT_EQ(worked.load(), 400u);
    }
  }
}

}  // namespace
}  // namespace file_dialog
