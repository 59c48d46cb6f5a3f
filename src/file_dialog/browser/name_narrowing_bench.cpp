// A narrowing key at 1,000,000 names: the names held found again, the rows
// shown rebuilt from the list's order, and the first screen put in order.
// Names are made in memory, as the model bench's folders have them.
#include <benchmark/benchmark.h>

#include "file_dialog/listing/folder_listing.h"
#include "file_dialog/listing/name_narrowing.h"
#include "file_dialog/order/entry_order.h"
#include "testing/bench_folder.h"

namespace {

using file_dialog::FolderListing;
using file_dialog::LazyOrder;
using file_dialog::NameNarrowing;

constexpr std::size_t kScreenRows = 40;

struct Names {
  explicit Names(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) listing.Add(testing_support::BenchName(i), false);
    order.Clear(listing.size());
    for (std::size_t i = 0; i < listing.size(); ++i) {
      order.Add(static_cast<std::uint32_t>(i), listing.name(i));
    }
    order.At(0, listing, kScreenRows);  // the list as first shown
    narrowing.Reset(listing.size());
  }

  // What one key costs: the text, the rows (from those shown when the text
  // grew, as the browser does), and the screen drawn from them.
  std::size_t Key(std::string_view text) {
    const bool grows = narrowing.active() && text.find(narrowing.text()) != std::string::npos;
    narrowing.SetText(text, listing);
    shown =
        (grows ? shown : order).Kept([&](std::uint32_t index) { return narrowing.Holds(index); });
    for (std::size_t pos = 0; pos < std::min(kScreenRows, shown.size()); ++pos) {
      benchmark::DoNotOptimize(listing.name(shown.At(pos, listing, kScreenRows)).data());
    }
    return shown.size();
  }

  FolderListing listing;
  LazyOrder order;
  LazyOrder shown;
  NameNarrowing narrowing;
};

Names& Million() {
  static Names names(1000000);
  return names;
}

// from: the text before the key (kept across iterations); to: after it.
void NarrowingKey(benchmark::State& state, const char* from, const char* to) {
  Names& names = Million();
  std::size_t shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    names.narrowing.Reset(names.listing.size());
    if (*from != '\0') names.Key(from);
    state.ResumeTiming();
    shown = names.Key(to);
  }
  state.counters["rows"] = static_cast<double>(shown);
}

BENCHMARK_CAPTURE(NarrowingKey, first_key_most_left, "", "r")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(NarrowingKey, first_key_few_left, "", "q")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(NarrowingKey, next_key, "re", "rep")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(NarrowingKey, backspace, "rep", "re")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(NarrowingKey, key_in_a_number, "report 12", "report 123")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
