// Safe display of names. Input: byte 0 picks UTF-8 (C.UTF-8) or the C
// locale, byte 1 a width limit, the rest is the name. In full, the text is
// read back to the name's bytes (so different names never look the same);
// shortened or not, it holds nothing a terminal acts on and takes the cells
// it claims. The edit field's window, started where EditTextStart says,
// shows what the whole text shows from there and fits.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

#include "testing/fuzz_check.h"
#include "text/name_display.h"

namespace {

std::optional<char> EscapedByte(std::string_view text, std::size_t& i) {
  const std::string_view named = "a\ab\bt\tn\nv\vf\fr\r\\\\";
  std::size_t at = named.find(text[i]);
  if (at != std::string_view::npos && at % 2 == 0) return named[at + 1];
  const std::string_view hex = "0123456789abcdef";
  if (text[i] != 'x' || text.size() - i < 3) return std::nullopt;
  std::size_t high = hex.find(text[i + 1]), low = hex.find(text[i + 2]);
  if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
  i += 2;
  return static_cast<char>(high * 16 + low);
}

// The escapes undone: "\\", "\n" and the like, "\xHH"; anything else is itself.
std::optional<std::string> ReadBack(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    std::optional<char> byte = EscapedByte(text, i);
    if (!byte) return std::nullopt;
    bytes += *byte;
  }
  return bytes;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The cells the text takes on a terminal, by the same wcwidth; nothing if it
// holds a control character or a character of no width of its own.
std::optional<std::size_t> MeasuredCells(std::string_view text, bool utf8) {
  std::size_t cells = 0;
  std::mbstate_t state{};
  for (std::size_t i = 0; i < text.size();) {
    wchar_t c = 0;
    const std::size_t length = std::mbrtowc(&c, text.data() + i, text.size() - i, &state);
    FUZZ_CHECK(length != 0 && length <= (utf8 ? 4 : 1));  // valid in the locale, no NUL
    if (IsControl(static_cast<char32_t>(c))) return std::nullopt;
    int width = wcwidth(c);
    if (width < 0) return std::nullopt;
    cells += static_cast<std::size_t>(width);
    i += length;
  }
  return cells;
}

void CheckSafe(const text::DisplayText& shown, bool utf8) {
  std::optional<std::size_t> cells = MeasuredCells(shown.text, utf8);
  FUZZ_CHECK(cells.has_value());
  FUZZ_CHECK(*cells == shown.cells);
}

void CheckEditWindow(std::string_view text, std::size_t max_cells, bool utf8) {
  const std::size_t start = text::EditTextStart(text, text.size(), max_cells, utf8);
  FUZZ_CHECK(start <= text.size());
  const std::string whole = text::DisplayEditText(text, SIZE_MAX, utf8).text;
  const text::DisplayText shown = text::DisplayEditText(text.substr(start), SIZE_MAX, utf8);
  FUZZ_CHECK(shown.cells <= max_cells);
  const std::string& from = shown.text;
  FUZZ_CHECK(whole.size() >= from.size() &&
             whole.compare(whole.size() - from.size(), from.size(), from) == 0);
  const text::DisplayText window = text::DisplayEditText(text.substr(start), max_cells, utf8);
  CheckSafe(window, utf8);
  FUZZ_CHECK(window.cells <= max_cells);
  FUZZ_CHECK(from.compare(0, window.text.size(), window.text) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FUZZ_CHECK(std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  bool utf8 = data[0] & 1;
  std::size_t max_cells = data[1];
  std::string_view name(reinterpret_cast<const char*>(data) + 2, size - 2);
  FUZZ_CHECK(std::setlocale(LC_CTYPE, utf8 ? "C.UTF-8" : "C") != nullptr);

  text::DisplayText full = text::DisplayName(name, SIZE_MAX, utf8);
  CheckSafe(full, utf8);
  std::optional<std::string> back = ReadBack(full.text);
  FUZZ_CHECK(back.has_value() && *back == name);

  text::DisplayText shortened = text::DisplayName(name, max_cells, utf8);
  CheckSafe(shortened, utf8);
  FUZZ_CHECK(shortened.cells <= max_cells);
  if (full.cells <= max_cells) FUZZ_CHECK(shortened.text == full.text);

  CheckEditWindow(name, max_cells, utf8);
  return 0;
}
