// Changing the list's order on the bench's big folders, as Alt-1 to Alt-3
// do, each to its first screen: to the name order from a date order (the
// rebuild whose cost the others are set beside), to a date order from the
// name order (every entry looked up), the date order again the other way,
// and size after date.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "file_dialog/browser/folder_browser.h"
#include "testing/bench_folder.h"
#include "testing/program_request.h"

namespace {

using file_dialog::FolderBrowser;
using file_dialog::SortKey;
using file_dialog::SortOrder;

constexpr std::size_t kScreenRows = 40;

FolderBrowser& BrowserOf(std::size_t files) {
  static std::map<std::size_t, std::unique_ptr<FolderBrowser>> browsers;
  auto& browser = browsers[files];
  if (!browser) {
    file_dialog::FileDialogRequest request = testing_support::ProgramRequest(
        file_dialog::DialogKind::Open, testing_support::BenchFolder(files));
    request.filter_index = 2;  // all files
    browser = std::make_unique<FolderBrowser>(request);
  }
  return *browser;
}

void FirstScreen(const FolderBrowser& browser) {
  for (std::size_t row = 0; row < kScreenRows && row < browser.row_count(); ++row) {
    benchmark::DoNotOptimize(browser.row(row).name.data());
  }
}

void ChangeOrder(benchmark::State& state, SortOrder from, SortOrder to) {
  FolderBrowser& browser = BrowserOf(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    browser.SetSortOrder(from);
    FirstScreen(browser);
    state.ResumeTiming();
    browser.SetSortOrder(to);
    FirstScreen(browser);
  }
}

void BM_ByNameFromDate(benchmark::State& state) {
  ChangeOrder(state, {SortKey::Date, false}, {SortKey::Name, false});
}
void BM_ByDateFromName(benchmark::State& state) {
  ChangeOrder(state, {SortKey::Name, false}, {SortKey::Date, false});
}
void BM_ByDateAgain(benchmark::State& state) {
  ChangeOrder(state, {SortKey::Date, false}, {SortKey::Date, true});
}
void BM_BySizeAfterDate(benchmark::State& state) {
  ChangeOrder(state, {SortKey::Date, false}, {SortKey::Size, false});
}

#define FILEDLG_ORDER_SIZES \
  Arg(1000000)->Arg(3000000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1)

BENCHMARK(BM_ByNameFromDate)->FILEDLG_ORDER_SIZES;
BENCHMARK(BM_ByDateFromName)->FILEDLG_ORDER_SIZES;
BENCHMARK(BM_ByDateAgain)->FILEDLG_ORDER_SIZES;
BENCHMARK(BM_BySizeAfterDate)->FILEDLG_ORDER_SIZES;

}  // namespace
