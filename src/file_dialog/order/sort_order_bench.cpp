// Sorting the model bench's folders by date and by size, beside the floor:
// a stat of every name spread over the cores the same way.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>

#include "file_dialog/listing/folder_listing.h"
#include "file_dialog/listing/parallel_blocks.h"
#include "file_dialog/order/sort_order.h"
#include "testing/bench_folder.h"

namespace {

using file_dialog::FolderListing;
using file_dialog::KeyedOrder;
using file_dialog::SortKey;

constexpr std::size_t kScreenRows = 40;

struct Folder {
  explicit Folder(std::size_t files) : path(testing_support::BenchFolder(files)) {
    listing.Read(path);
    fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  ~Folder() { close(fd); }
  std::string path;
  FolderListing listing;
  int fd;
};

void StatAll(const Folder& folder);

Folder& FolderOf(std::size_t files) {
  static std::map<std::size_t, std::unique_ptr<Folder>> folders;
  auto& folder = folders[files];
  if (!folder) {
    folder = std::make_unique<Folder>(files);
    StatAll(*folder);  // every row starts from warm caches, the floor too
  }
  return *folder;
}

// Every name's lstat, spread over the cores in blocks as the orders do it.
void StatAll(const Folder& folder) {
  file_dialog::ForEachBlock(folder.listing.size(), 1024, [&](std::size_t begin, std::size_t end) {
    char name[256];
    struct stat st;
    for (std::size_t i = begin; i < end; ++i) {
      std::string_view entry = folder.listing.name(i);
      entry.copy(name, entry.size());
      name[entry.size()] = '\0';
      benchmark::DoNotOptimize(fstatat(folder.fd, name, &st, AT_SYMLINK_NOFOLLOW));
    }
  });
}

void BM_ParallelStatFloor(benchmark::State& state) {
  Folder& folder = FolderOf(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) StatAll(folder);
}

// From the listing to the first screen in the order: the rows, every
// entry's date or size, the first screen's sort.
void SortFirstScreen(benchmark::State& state, SortKey key) {
  Folder& folder = FolderOf(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    KeyedOrder order({key, state.range(1) != 0});
    order.Clear(folder.listing.size());
    for (std::size_t i = 0; i < folder.listing.size(); ++i) {
      order.Add(static_cast<std::uint32_t>(i), folder.listing.name(i));
    }
    order.ReadDetails(folder.fd, folder.listing);
    for (std::size_t pos = 0; pos < kScreenRows; ++pos) {
      benchmark::DoNotOptimize(order.At(pos, folder.listing, kScreenRows));
    }
    if (state.range(2) != 0) order.SortAll(folder.listing);
  }
}

void BM_SortByDate(benchmark::State& state) { SortFirstScreen(state, SortKey::Date); }
void BM_SortBySize(benchmark::State& state) { SortFirstScreen(state, SortKey::Size); }
void BM_SortByType(benchmark::State& state) { SortFirstScreen(state, SortKey::Type); }

#define FILEDLG_SORT_ARGS                          \
  ArgsProduct({{100000, 1000000}, {0, 1}, {0, 1}}) \
      ->ArgNames({"files", "falling", "all"})      \
      ->Unit(benchmark::kMillisecond)              \
      ->UseRealTime()

BENCHMARK(BM_ParallelStatFloor)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SortByDate)->FILEDLG_SORT_ARGS;
BENCHMARK(BM_SortBySize)->FILEDLG_SORT_ARGS;
BENCHMARK(BM_SortByType)->FILEDLG_SORT_ARGS;

}  // namespace
