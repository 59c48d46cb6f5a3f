// Every row of the plain order put in order, as End does, at 1,000,000 and
// 3,000,000 names made in memory: the model bench's names, and screenshots'
// names, which tie on their first 24 key bytes and more. The names are in
// no order in the listing, as a directory's hash order leaves them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "file_dialog/listing/folder_listing.h"
#include "file_dialog/order/lazy_order.h"
#include "testing/bench_folder.h"

namespace {

using file_dialog::FolderListing;
using file_dialog::LazyOrder;

// One a second from a day on: "Screenshot from 2024-03-05 14-07-09 (2).png".
std::string ScreenshotName(std::size_t i) {
  const std::size_t seconds = i / 3, day = seconds / 86400 % 28 + 1;
  const std::size_t month = seconds / (86400 * 28) % 12 + 1;
  char name[80];
  std::snprintf(name, sizeof name, "Screenshot from 2024-%02zu-%02zu %02zu-%02zu-%02zu%s.png",
                month, day, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60,
                i % 3 == 0 ? "" : (i % 3 == 1 ? " (2)" : " (3)"));
  return name;
}

std::vector<std::size_t> Shuffled(std::size_t count) {
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::uint64_t seed = 7;
  for (std::size_t i = count; i > 1; --i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    std::swap(order[i - 1], order[(seed >> 33) % i]);
  }
  return order;
}

const FolderListing& Names(bool screenshots, std::size_t count) {
  static std::map<std::pair<bool, std::size_t>, std::unique_ptr<FolderListing>> made;
  auto& listing = made[{screenshots, count}];
  if (!listing) {
    listing = std::make_unique<FolderListing>();
    for (std::size_t i : Shuffled(count)) {
      listing->Add(screenshots ? ScreenshotName(i) : testing_support::BenchName(i), false);
    }
  }
  return *listing;
}

void BM_SortAllNames(benchmark::State& state) {
  const FolderListing& listing =
      Names(state.range(0) != 0, static_cast<std::size_t>(state.range(1)));
  for (auto _ : state) {
    state.PauseTiming();
    LazyOrder order;
    order.Clear(listing.size());
    for (std::size_t i = 0; i < listing.size(); ++i) {
      order.Add(static_cast<std::uint32_t>(i), listing.name(i));
    }
    state.ResumeTiming();
    order.SortAll(listing);
    benchmark::DoNotOptimize(order.At(listing.size() - 1, listing, 1));
  }
  state.counters["ns_a_name"] = benchmark::Counter(
      static_cast<double>(listing.size()) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_SortAllNames)
    ->ArgsProduct({{0, 1}, {1000000, 3000000}})
    ->ArgNames({"screenshots", "names"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
