// One key in the file-name field when it already holds 100 to 100,000
// bytes: the edit and what the view measures to draw the field (80
// columns). With no limit set, so the length itself is what is measured; the
// dialog also stops typing at the path limit. "Whole" is the former way, the
// whole text made safe and measured for each key, for comparison.
#include <benchmark/benchmark.h>

#include <clocale>
#include <string>

#include "terminal_dialog/model/line_edit.h"
#include "terminal_dialog/view/view_text.h"
#include "text/name_display.h"

namespace {

using terminal_dialog::FieldWindowFor;
using terminal_dialog::LineEdit;

constexpr int kFieldWidth = 80;

// Mixed text: ASCII, two- and three-byte characters, a blank.
std::string FieldText(std::size_t bytes) {
  static const std::string kPiece = "name_\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD.bas/";
  std::string text;
  while (text.size() + kPiece.size() <= bytes) text += kPiece;
  text.append(bytes - text.size(), 'x');
  return text;
}

void SetLocale() { std::setlocale(LC_CTYPE, "C.UTF-8"); }

// Typing one character at the end, then drawing.
void BM_TypeAtTheEnd(benchmark::State& state) {
  SetLocale();
  LineEdit field;
  field.SetText(FieldText(static_cast<std::size_t>(state.range(0))), false);
  for (auto _ : state) {
    field.Insert("a");
    benchmark::DoNotOptimize(FieldWindowFor(field.text(), field.cursor(), kFieldWidth));
    field.Backspace();
  }
}

// Typing in the middle of the text (the bytes after the cursor move).
void BM_TypeInTheMiddle(benchmark::State& state) {
  SetLocale();
  LineEdit field;
  field.SetText(FieldText(static_cast<std::size_t>(state.range(0))), false);
  for (int i = 0; i < 8; ++i) field.Left();
  for (std::size_t moved = field.text().size() / 2; moved > 0; --moved) field.Left();
  for (auto _ : state) {
    field.Insert("\xC3\xA9");
    benchmark::DoNotOptimize(FieldWindowFor(field.text(), field.cursor(), kFieldWidth));
    field.Backspace();
  }
}

// The cursor stepping left one character, then drawing.
void BM_CursorLeft(benchmark::State& state) {
  SetLocale();
  LineEdit field;
  field.SetText(FieldText(static_cast<std::size_t>(state.range(0))), false);
  for (auto _ : state) {
    field.Left();
    if (field.cursor() == 0) field.End();
    benchmark::DoNotOptimize(FieldWindowFor(field.text(), field.cursor(), kFieldWidth));
  }
}

// As it was: the whole text and the text before the cursor made safe and
// measured for every key.
void BM_WholeTextMeasured(benchmark::State& state) {
  SetLocale();
  LineEdit field;
  field.SetText(FieldText(static_cast<std::size_t>(state.range(0))), false);
  for (auto _ : state) {
    field.Insert("a");
    const std::string& text = field.text();
    benchmark::DoNotOptimize(text::DisplayName(text));
    benchmark::DoNotOptimize(text::DisplayName(text.substr(0, field.cursor())));
    field.Backspace();
  }
}

BENCHMARK(BM_TypeAtTheEnd)->RangeMultiplier(10)->Range(100, 100000);
BENCHMARK(BM_TypeInTheMiddle)->RangeMultiplier(10)->Range(100, 100000);
BENCHMARK(BM_CursorLeft)->RangeMultiplier(10)->Range(100, 100000);
BENCHMARK(BM_WholeTextMeasured)->RangeMultiplier(10)->Range(100, 100000);

}  // namespace
