// How long the drawn dialog takes on a disk whose look-ups are slow, run on
// a pseudo-terminal over the tests' FUSE file system: statslow/ with each
// call of a look-up held 1 ms, then 300 ms (a stat is two such calls
// there). Each row is the median of the runs with its spread (lowest to
// highest); the runs of the two delays take turns, so that a drift of the
// machine's speed falls on both.
//
//   filedlg_disk_waits_bench [RUNS]
//
// The first names are also given against the same step with look-ups that
// answer at once, run by run (the runs of the three delays take turns), so
// the row shows what the look-ups add to the first sorted screen. A step
// that gets no answer in
// kStepDeadline ends its run: the rows after it show how many runs got none.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/slow_folders_mount.h"
#include "testing/temp_folder.h"

namespace {

using testing_support::PtyKey;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::SlowFoldersMount;
using testing_support::SlowFoldersShape;
using Clock = std::chrono::steady_clock;

constexpr int kNames = 300;
// 0: the same folder with look-ups that answer at once, the floor the
// others are put against.
constexpr int kDelays[] = {0, 1, 300};
constexpr std::chrono::milliseconds kStepDeadline{20000};
// Recorded for Esc when the sort was done before it could be pressed.
constexpr double kDoneFirst = -1;

const char* const kSteps[] = {
    "LOAD to the first frame",
    "LOAD to the first names",
    "  the same, against 0 ms a look-up (x)",
    "first names to a screen of details",
    "PgDn to the next page's names",
    "Alt-2 to sorted by size (within 20 s)",
    "Alt-2, then Esc to \"stopped\"",
    "Esc with a look-up stuck, to stopped",
    "Esc again, to cancelled",
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Every row of the list that names an entry shows its date.
bool DetailsShown(PtySession& pty) {
  int rows = 0;
  for (int row = 3; row < 24; ++row) {
    const std::string text = pty.Row(row);
    if (text.find("late") == std::string::npos) continue;
    ++rows;
    if (text.find(" 20") == std::string::npos) return false;
  }
  return rows > 0;
}

using Results = std::map<std::string, std::vector<double>>;

// One run of the steps in turn; a step with no answer ends it.
void RunOnce(int delay_ms, Results& results) {
  SlowFoldersShape shape;
  shape.statslow = {kNames, delay_ms};
  shape.stathang = {10, 0};
  auto mount = std::make_unique<SlowFoldersMount>(shape);
  if (!mount->unavailable().empty()) {
    std::fprintf(stderr, "no FUSE: %s\n", mount->unavailable().c_str());
    std::exit(2);
  }
  testing_support::TempFolder scratch;
  PtyOptions options;
  options.directory = scratch.path();
  options.arguments = {*mount / "statslow/"};
  auto pty = std::make_unique<PtySession>(std::move(options));
  std::string failed_step;
  auto record = [&](int step, double ms) { results[kSteps[step]].push_back(ms); };
  auto Fail = [&](int line) { failed_step = "the step at line " + std::to_string(line); };
  auto run = [&] {
    if (!pty->WaitForText(testing_support::kBanner, kStepDeadline)) return Fail(__LINE__);
    const auto load = Clock::now();
    pty->Type("load\r");
    if (!pty->WaitForText("File name:", kStepDeadline)) return Fail(__LINE__);
    record(0, Ms(Clock::now() - load));
    if (!pty->WaitForText("late1.bas", kStepDeadline)) return Fail(__LINE__);
    const auto names = Clock::now();
    record(1, Ms(names - load));
    if (!pty->WaitUntil([&] { return DetailsShown(*pty); }, "details", kStepDeadline))
      return Fail(__LINE__);
    record(3, Ms(Clock::now() - names));
    // The first PgDn only moves to the last row shown; the second turns the page.
    pty->Alt('i');
    pty->Press(PtyKey::PageDown);
    if (!pty->WaitForText(" 16 of 301 ", kStepDeadline)) return Fail(__LINE__);
    const auto page = Clock::now();
    pty->Press(PtyKey::PageDown);
    if (!pty->WaitForText("late25.bas", kStepDeadline)) return Fail(__LINE__);
    record(4, Ms(Clock::now() - page));
    // A whole sort by size, as long as it takes up to the deadline; then,
    // from the name order, another one stopped with Esc.
    const auto sort = Clock::now();
    pty->Alt('2');
    if (pty->WaitForText(" By size, ", kStepDeadline)) {
      record(5, Ms(Clock::now() - sort));
      pty->Alt('1');
      if (!pty->WaitForText(" By name, ", kStepDeadline)) return Fail(__LINE__);
      pty->Alt('2');
    }
    if (!pty->WaitUntil([&] { return pty->Find("Sorting by size: ") || pty->Find(" By size, "); },
                        "the sort's progress or its end", kStepDeadline)) {
      return Fail(__LINE__);
    }
    if (pty->Find(" By size, ")) {
      record(6, kDoneFirst);
    } else {
      const auto esc = Clock::now();
      pty->Press(PtyKey::Escape);
      if (!pty->WaitForText("Sorting by size stopped", kStepDeadline)) return Fail(__LINE__);
      record(6, Ms(Clock::now() - esc));
    }
    // A typed name whose look-up never answers: Esc stops it, Esc again
    // cancels. Each key only once the one before has acted: two Escs in one
    // read are one Alt-Esc to a terminal.
    pty->Alt('n');
    pty->Ctrl('u');
    pty->Type(*mount / "stathang/x.bas\r");
    if (!pty->WaitForText("Looking up ", kStepDeadline)) return Fail(__LINE__);
    const auto stop = Clock::now();
    pty->Press(PtyKey::Escape);
    if (!pty->WaitForNoText("Looking up ", kStepDeadline)) return Fail(__LINE__);
    record(7, Ms(Clock::now() - stop));
    const auto cancel = Clock::now();
    pty->Press(PtyKey::Escape);
    if (!pty->WaitForText("cancel pressed", kStepDeadline)) return Fail(__LINE__);
    record(8, Ms(Clock::now() - cancel));
  };
  run();
  if (!failed_step.empty()) {
    std::fprintf(stderr, "%d ms a look-up: no answer to \"%s\"; the screen:\n%s\n", delay_ms,
                 failed_step.c_str(), pty->Screen().c_str());
  }
  // The mount first: a call stuck on it holds the program until it goes.
  mount.reset();
  pty.reset();
}

std::string Cell(std::vector<double> values, int runs, bool ratio) {
  if (!values.empty() && values.front() == kDoneFirst) return "sorted before any Esc";
  if (values.empty()) return "no answer in " + std::to_string(kStepDeadline.count() / 1000) + " s";
  std::sort(values.begin(), values.end());
  char text[96];
  const char* unit = ratio ? "x" : " ms";
  std::snprintf(text, sizeof text, "%.1f%s [%.1f-%.1f]", values[values.size() / 2], unit,
                values.front(), values.back());
  std::string cell = text;
  if (static_cast<int>(values.size()) < runs) {
    cell += " (" + std::to_string(runs - static_cast<int>(values.size())) + " none)";
  }
  return cell;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::map<int, Results> results;
  for (int run = 0; run < runs; ++run) {
    for (int delay : kDelays) RunOnce(delay, results[delay]);
    // Against the floor's run of the same round.
    const std::vector<double>& floor = results[0][kSteps[1]];
    for (int delay : kDelays) {
      const std::vector<double>& names = results[delay][kSteps[1]];
      if (floor.size() == static_cast<std::size_t>(run + 1) && names.size() == floor.size()) {
        results[delay][kSteps[2]].push_back(names.back() / floor.back());
      }
    }
  }
  std::printf("statslow/, %d names; median [lowest-highest] of %d runs\n\n", kNames, runs);
  std::printf("%-42s", "");
  for (int delay : kDelays)
    std::printf(" %-32s", (std::to_string(delay) + " ms a look-up").c_str());
  std::printf("\n");
  for (int step = 0; step < static_cast<int>(std::size(kSteps)); ++step) {
    std::printf("%-42s", kSteps[step]);
    for (int delay : kDelays) {
      std::printf(" %-32s", Cell(results[delay][kSteps[step]], runs, step == 2).c_str());
    }
    std::printf("\n");
  }
  return 0;
}
