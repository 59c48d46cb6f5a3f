// What the view costs to draw one frame on a curses screen that writes to
// /dev/null, with the key row the session hands it: a list of 60 rows of
// long names (up to 255 bytes, wide characters among them), and the key
// help (F1) scrolled by one line, as each scroll key does, at three widths. Beside them the two
// measures of a text the rows use, on one 255-byte name cut to 40 columns.
#include <benchmark/benchmark.h>
#include <curses.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "terminal_dialog/key_bindings.h"
#include "terminal_dialog/model/dialog_model.h"
#include "terminal_dialog/view/dialog_view.h"
#include "terminal_dialog/view/entry_style.h"
#include "terminal_dialog/view/view_text.h"
#include "testing/bench_folder.h"
#include "testing/program_request.h"

namespace {

using terminal_dialog::DialogModel;

constexpr std::size_t kListRows = 60;
constexpr std::size_t kLongNames = 200;

// A name of 255 bytes: ASCII, three-byte wide characters or two-byte
// accented ones, by i.
std::string LongName(std::size_t i) {
  static const char* const kPieces[] = {"report and notes ", "\xE4\xB8\xAD\xE6\x96\x87",
                                        "r\xC3\xA9sum\xC3\xA9 "};
  const std::string piece = kPieces[i % 3];
  std::string name = std::to_string(i) + " ";
  while (name.size() + piece.size() <= 251) name += piece;
  name.append(251 - name.size(), 'x');
  return name + ".bas";
}

std::string LongNamesFolder() {
  const std::string root = testing_support::BenchRoot();
  const std::string folder = root + "/long_names/";
  const std::string marker = folder + ".complete";
  if (access(marker.c_str(), F_OK) == 0) return folder;
  mkdir(root.c_str(), 0755);
  mkdir(folder.c_str(), 0755);
  for (std::size_t i = 0; i < kLongNames; ++i) {
    const int fd = open((folder + LongName(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
  std::ofstream{marker};
  return folder;
}

// One curses screen for the whole run, resized for each case.
void UseScreen(int rows, int cols) {
  static const bool started = [] {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::FILE* out = std::fopen("/dev/null", "w");
    return out != nullptr && newterm("xterm", out, stdin) != nullptr;
  }();
  if (!started) std::abort();
  resize_term(rows, cols);
}

terminal_dialog::EntryStyle NoColours() {
  return terminal_dialog::EntryStyle(false, terminal_dialog::EntryColors(""), 0, 0);
}

// The key row, as the session makes it for each frame.
std::string KeyRowOf(const DialogModel& model) {
  return terminal_dialog::KeyRow(model.key_place(), model.browser().request().kind);
}

// All Files: every name is a row.
DialogModel LongNamesDialog() {
  file_dialog::FileDialogRequest request =
      testing_support::ProgramRequest(file_dialog::DialogKind::Open, LongNamesFolder());
  request.filter_index = 2;
  return DialogModel(request);
}

// The list drawn again, the selection one row further each time.
void BM_DrawLongNamesFrame(benchmark::State& state) {
  const int cols = static_cast<int>(state.range(0));
  constexpr int kRows = static_cast<int>(kListRows) + 8;
  UseScreen(kRows, cols);
  const terminal_dialog::Layout layout = terminal_dialog::LayoutFor(kRows, cols);
  DialogModel model = LongNamesDialog();
  model.SetScreenRows(kListRows);
  terminal_dialog::EntryStyle style = NoColours();
  for (auto _ : state) {
    model.Select((model.selected() + 1) % kListRows);
    terminal_dialog::DrawDialog(model, layout, style, KeyRowOf(model));
  }
}

// One scroll key in F1's help: how far it may go, then the frame.
void BM_ScrollHelpKey(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0)), cols = static_cast<int>(state.range(1));
  UseScreen(rows, cols);
  const terminal_dialog::Layout layout = terminal_dialog::LayoutFor(rows, cols);
  DialogModel model = LongNamesDialog();
  model.SetScreenRows(static_cast<std::size_t>(layout.list_rows));
  model.OpenMessageBox(terminal_dialog::AllKeysHelp());
  terminal_dialog::EntryStyle style = NoColours();
  for (auto _ : state) {
    const terminal_dialog::MessageLines lines = MessageLinesFor(model, layout);
    const std::size_t first = model.overlay().first_line;
    model.ScrollMessageTo(first < lines.last_first ? first + 1 : 0);
    terminal_dialog::DrawDialog(model, layout, style, KeyRowOf(model));
  }
}

void BM_CutLongNameTo40(benchmark::State& state) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const std::string safe =
      terminal_dialog::SafeText(LongName(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(terminal_dialog::CutToWidth(safe, 40));
}

void BM_LongNameWidth(benchmark::State& state) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const std::string safe =
      terminal_dialog::SafeText(LongName(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(terminal_dialog::ShownWidth(safe));
}

BENCHMARK(BM_DrawLongNamesFrame)->Arg(80)->Arg(200);
BENCHMARK(BM_ScrollHelpKey)->Args({12, 40})->Args({24, 80})->Args({50, 200});
// 0: ASCII, 1: wide characters, 2: accented.
BENCHMARK(BM_CutLongNameTo40)->DenseRange(0, 2);
BENCHMARK(BM_LongNameWidth)->DenseRange(0, 2);

}  // namespace
