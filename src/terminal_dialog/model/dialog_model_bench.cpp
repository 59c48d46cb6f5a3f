// The dialog model on folders of 1,000 / 100,000 / 1,000,000 files (End also
// at 3,000,000), beside a bare readdir pass and a readdir pass plus one sort
// with the same order.
// Folders are made once under $FILEDLG_BENCH_DIR (default /tmp/filedlg_bench).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "file_dialog/order/entry_order.h"
#include "platform/process_memory.h"
#include "terminal_dialog/model/dialog_model.h"
#include "testing/bench_folder.h"
#include "testing/program_request.h"

namespace {

using file_dialog::DialogKind;
using terminal_dialog::DialogModel;
using testing_support::BenchFolder;

constexpr std::size_t kScreenRows = 40;

std::size_t BareReaddir(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  std::size_t count = 0;
  while (const dirent* entry = readdir(dir)) {
    benchmark::DoNotOptimize(entry->d_type);
    benchmark::DoNotOptimize(entry->d_name[0]);
    ++count;
  }
  closedir(dir);
  return count;
}

// The floor: the calls that bring the names in, a 1 MiB buffer each.
std::size_t BareGetdents64(const std::string& folder) {
  static std::vector<char> buffer(std::size_t{1} << 20);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::size_t bytes = 0;
  for (ssize_t got; (got = getdents64(fd, buffer.data(), buffer.size())) > 0;) {
    bytes += static_cast<std::size_t>(got);
  }
  close(fd);
  return bytes;
}

// Names into one buffer, then one full sort with the list's comparison.
std::size_t ReaddirAndSort(const std::string& folder) {
  std::string arena;
  std::vector<std::uint32_t> starts;
  DIR* dir = opendir(folder.c_str());
  while (const dirent* entry = readdir(dir)) {
    starts.push_back(static_cast<std::uint32_t>(arena.size()));
    arena.append(entry->d_name);
    arena.push_back('\0');
  }
  closedir(dir);
  std::vector<std::uint32_t> order(starts.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return file_dialog::NameLess(arena.c_str() + starts[a], arena.c_str() + starts[b]);
  });
  benchmark::DoNotOptimize(order.data());
  return order.size();
}

struct BenchRequest {
  explicit BenchRequest(const std::string& folder)
      : request(testing_support::ProgramRequest(DialogKind::Open, folder)) {
    request.filter_index = 2;  // All Files: every name is a row
  }
  DialogModel Model() {
    DialogModel model(request);
    model.SetScreenRows(kScreenRows);
    return model;
  }
  file_dialog::FileDialogRequest request;
};

// What the view reads to draw the list around the selection; with details,
// each row's kind, size and date and the selected entry's full details too.
void DrawRows(const DialogModel& model, bool details = false) {
  std::size_t first = model.selected() >= kScreenRows ? model.selected() - kScreenRows + 1 : 0;
  std::size_t last = std::min(model.browser().row_count(), first + kScreenRows);
  for (std::size_t i = first; i < last; ++i) {
    benchmark::DoNotOptimize(model.browser().row(i).name.data());
    if (details) benchmark::DoNotOptimize(model.browser().Details(i).size);
  }
  if (details) benchmark::DoNotOptimize(model.browser().FullDetailsOf(model.selected()).mode);
}

void SetUp(benchmark::State& state, std::string& folder) {
  folder = BenchFolder(static_cast<std::size_t>(state.range(0)));
}

void BM_BareGetdents64(benchmark::State& state) {
  std::string folder;
  SetUp(state, folder);
  for (auto _ : state) benchmark::DoNotOptimize(BareGetdents64(folder));
}

void BM_BareReaddir(benchmark::State& state) {
  std::string folder;
  SetUp(state, folder);
  for (auto _ : state) benchmark::DoNotOptimize(BareReaddir(folder));
}

void BM_ReaddirPlusSort(benchmark::State& state) {
  std::string folder;
  SetUp(state, folder);
  for (auto _ : state) benchmark::DoNotOptimize(ReaddirAndSort(folder));
}

void FirstScreen(benchmark::State& state, bool details) {
  std::string folder;
  SetUp(state, folder);
  BenchRequest request(folder);
  for (auto _ : state) {
    DialogModel model = request.Model();
    DrawRows(model, details);
  }
}

void End(benchmark::State& state, bool details) {
  std::string folder;
  SetUp(state, folder);
  BenchRequest request(folder);
  for (auto _ : state) {
    DialogModel model = request.Model();
    DrawRows(model, details);
    model.Select(model.browser().row_count() - 1);
    DrawRows(model, details);
  }
}

// The End key alone, on a model that has read the folder and drawn its
// first screen: the sort of every row, without the reading.
void BM_EndKey(benchmark::State& state) {
  std::string folder;
  SetUp(state, folder);
  BenchRequest request(folder);
  for (auto _ : state) {
    state.PauseTiming();
    DialogModel model = request.Model();
    DrawRows(model);
    state.ResumeTiming();
    model.Select(model.browser().row_count() - 1);
    DrawRows(model);
    state.PauseTiming();
    { DialogModel gone = std::move(model); }  // its freeing is not End's
    state.ResumeTiming();
  }
}

void BM_ModelFirstScreen(benchmark::State& state) { FirstScreen(state, false); }
void BM_ModelFirstScreenDetails(benchmark::State& state) { FirstScreen(state, true); }
void BM_ModelEnd(benchmark::State& state) { End(state, false); }
void BM_ModelEndDetails(benchmark::State& state) { End(state, true); }

// Keys once End has been pressed: Up, and a type-ahead jump.
void BM_KeyAfterEnd(benchmark::State& state) {
  std::string folder;
  SetUp(state, folder);
  BenchRequest request(folder);
  DialogModel model = request.Model();
  model.Select(model.browser().row_count() - 1);
  DrawRows(model);
  bool jump = state.range(1) != 0;
  for (auto _ : state) {
    if (jump) {
      model.JumpToPrefix("9img");
    } else {
      model.MoveSelection(-1);
    }
    DrawRows(model);
  }
}

long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Lists the folder, goes to End and prints the peak memory in kB: run as a
// fresh process so that nothing else counts. With details, the two screens'
// details are looked up, and then the order by date.
int PeakChild(const char* folder, bool details) {
  // As the program's start does.
  platform::ReturnBigBlocksAtOnce();
  BenchRequest request(folder);
  DialogModel model = request.Model();
  DrawRows(model, details);
  model.Select(model.browser().row_count() - 1);
  DrawRows(model, details);
  if (details) {
    model.SortBy(file_dialog::SortKey::Date);
    DrawRows(model, details);
  }
  std::printf("%ld\n", PeakKilobytes());
  return 0;
}

void BM_ModelPeakMemory(benchmark::State& state) {
  std::string folder;
  SetUp(state, folder);
  long peak = -1;
  const char* mode = state.range(1) != 0 ? "--peak-child-details" : "--peak-child";
  for (auto _ : state) {
    std::string command =
        "/proc/" + std::to_string(getpid()) + "/exe " + mode + " '" + folder + "'";
    if (FILE* child = popen(command.c_str(), "r")) {
      if (std::fscanf(child, "%ld", &peak) != 1) peak = -1;
      pclose(child);
    }
  }
  if (peak < 0) state.SkipWithError("the measuring process failed");
  state.counters["VmHWM_MB"] = static_cast<double>(peak) / 1024.0;
}

#define FILEDLG_SIZES Arg(1000)->Arg(100000)->Arg(1000000)
// End also at 3,000,000: whether it still grows with the names past a million.
#define FILEDLG_END_SIZES FILEDLG_SIZES->Arg(3000000)

BENCHMARK(BM_BareGetdents64)->FILEDLG_SIZES->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareReaddir)->FILEDLG_SIZES->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReaddirPlusSort)->FILEDLG_SIZES->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ModelFirstScreen)->FILEDLG_SIZES->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ModelFirstScreenDetails)->FILEDLG_SIZES->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ModelEnd)->FILEDLG_END_SIZES->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EndKey)->FILEDLG_END_SIZES->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ModelEndDetails)->FILEDLG_SIZES->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KeyAfterEnd)
    ->ArgsProduct({{1000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"files", "jump"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_ModelPeakMemory)
    ->ArgsProduct({{1000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"files", "details"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Keeps each run's time so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration)
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    std::printf("\n%-10s %22s %25s %26s\n", "files", "first screen / readdir",
                "first screen / getdents64", "End / (readdir + sort)");
    for (const char* n : {"1000", "100000", "1000000"}) {
      std::string suffix = std::string("/") + n + "/real_time";
      double readdir = Time("BM_BareReaddir" + suffix),
             sorted = Time("BM_ReaddirPlusSort" + suffix),
             floor = Time("BM_BareGetdents64" + suffix);
      double first = Time("BM_ModelFirstScreen" + suffix), end = Time("BM_ModelEnd" + suffix);
      if (readdir <= 0 || sorted <= 0 || first <= 0 || end <= 0 || floor <= 0) continue;
      std::printf("%-10s %22.2f %25.2f %26.2f\n", n, first / readdir, first / floor, end / sorted);
    }
    std::printf("\n%-10s %30s %22s %34s\n", "files", "first screen, details / without",
                "End, details / without", "date order's first screen / stat");
    for (const char* n : {"1000", "100000", "1000000"}) {
      std::string suffix = std::string("/") + n + "/real_time";
      double first = Time("BM_ModelFirstScreen" + suffix), end = Time("BM_ModelEnd" + suffix);
      double first_details = Time("BM_ModelFirstScreenDetails" + suffix),
             end_details = Time("BM_ModelEndDetails" + suffix);
      double stat = Time("BM_ParallelStatFloor" + suffix),
             date = Time("BM_SortByDate/files:" + std::string(n) + "/falling:0/all:0/real_time");
      if (first <= 0 || end <= 0 || first_details <= 0 || end_details <= 0) continue;
      std::printf("%-10s %30.2f %22.2f", n, first_details / first, end_details / end);
      if (stat > 0 && date > 0) std::printf(" %34.2f", date / stat);
      std::printf("\n");
    }
    PrintEndPerName();
  }

  // End's time per name at 1M and 3M: alike when End grows as the names do.
  void PrintEndPerName() const {
    for (const char* name : {"BM_EndKey", "BM_ModelEnd"}) {
      std::string prefix = std::string(name) + "/";
      double small = Time(prefix + "1000000/real_time"), big = Time(prefix + "3000000/real_time");
      if (small <= 0 || big <= 0) continue;
      // The times are in ms.
      std::printf("\n%s: %.1f ns a name at 1M, %.1f at 3M; time at 3M / at 1M %.2f\n", name,
                  small * 1e6 / 1e6, big * 1e6 / 3e6, big / small);
    }
  }

 private:
  double Time(const std::string& name) const {
    auto found = times_.find(name);
    return found == times_.end() ? -1 : found->second;
  }
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--peak-child") == 0) return PeakChild(argv[2], false);
  if (argc == 3 && std::strcmp(argv[1], "--peak-child-details") == 0) {
    return PeakChild(argv[2], true);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
