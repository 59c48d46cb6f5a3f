// Safe display of names. Input: byte 0 picks UTF-8 or not, byte 1 a width
// limit, the rest is the name. In full, the text is read back to the name's
// bytes (so different names never look the same); shortened or not, it holds
// nothing a terminal acts on and takes the cells it claims.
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
    wchar_t c = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (utf8) {
      length = std::mbrtowc(&c, text.data() + i, text.size() - i, &state);
      FUZZ_CHECK(length != 0 && length <= 4);  // valid UTF-8, no NUL
    } else {
      FUZZ_CHECK(c < 0x80);
    }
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

  text::DisplayText full = text::DisplayName(name, SIZE_MAX, utf8);
  CheckSafe(full, utf8);
  std::optional<std::string> back = ReadBack(full.text);
  FUZZ_CHECK(back.has_value() && *back == name);

  text::DisplayText shortened = text::DisplayName(name, max_cells, utf8);
  CheckSafe(shortened, utf8);
  FUZZ_CHECK(shortened.cells <= max_cells);
  if (full.cells <= max_cells) FUZZ_CHECK(shortened.text == full.text);
  return 0;
}
