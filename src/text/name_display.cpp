#include "text/name_display.h"

#include <langinfo.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <vector>

#include "text/utf8.h"

namespace text {
namespace {

struct Range {
  char32_t first, last;
};

// Characters that a terminal may act on, that show nothing or only a blank,
// or that reorder text: the C1 controls; general categories Cf, Zs (but the
// ASCII blank), Zl and Zp; and the default-ignorable code points (variation
// selectors, tag characters, Hangul fillers and the like).
constexpr Range kHidden[] = {
    {0x0080, 0x00A0},   {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},
    {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},
    {0x08E2, 0x08E2},   {0x115F, 0x1160},   {0x1680, 0x1680},   {0x17B4, 0x17B5},
    {0x180B, 0x180F},   {0x2000, 0x200F},   {0x2028, 0x202F},   {0x205F, 0x206F},
    {0x3000, 0x3000},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

bool IsHidden(char32_t code) {
  const auto after = std::upper_bound(std::begin(kHidden), std::end(kHidden), code,
                                      [](char32_t c, const Range& r) { return c < r.first; });
  return after != std::begin(kHidden) && code <= std::prev(after)->last;
}

enum class Kind { Literal, Mark, Escape };

// One character of the name as the display takes it.
struct Character {
  std::size_t length;  // bytes
  Kind kind;
  std::size_t cells;  // for a literal
};

// A character by the locale's own rules, for a locale that is not UTF-8.
Utf8Unit LocaleCharacter(std::string_view text, std::size_t at) {
  wchar_t wide = 0;
  std::mbstate_t state{};
  const std::size_t length = std::mbrtowc(&wide, text.data() + at, text.size() - at, &state);
  if (length == 0 || length > text.size() - at) return {0, 1, false};
  return {static_cast<char32_t>(wide), length, true};
}

Character Classify(std::string_view text, std::size_t at, bool utf8) {
  const auto c = static_cast<unsigned char>(text[at]);
  if (c >= 0x20 && c < 0x7F && c != '\\') return {1, Kind::Literal, 1};
  if (c < 0x80) return {1, Kind::Escape, 0};
  const Utf8Unit unit = utf8 ? DecodeUtf8(text, at) : LocaleCharacter(text, at);
  if (!unit.valid) return {1, Kind::Escape, 0};
  const int width = IsHidden(unit.code) ? -1 : wcwidth(static_cast<wchar_t>(unit.code));
  if (width < 0) return {unit.length, Kind::Escape, 0};
  if (width == 0) return {unit.length, Kind::Mark, 0};
  return {unit.length, Kind::Literal, static_cast<std::size_t>(width)};
}

// One piece that is never split: a character with its combining marks, or
// one escape.
struct Unit {
  std::size_t begin, end;  // in the output text
  std::size_t cells;
  bool escape;
  std::size_t source;  // where it starts in the name
};

const char* NamedEscape(unsigned char c) {
  switch (c) {
    case '\a':
      return "\\a";
    case '\b':
      return "\\b";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\v':
      return "\\v";
    case '\f':
      return "\\f";
    case '\r':
      return "\\r";
    case '\\':
      return "\\\\";
    default:
      return nullptr;
  }
}

std::string EscapeOf(unsigned char c) {
  if (const char* named = NamedEscape(c)) return named;
  static const char kHex[] = "0123456789abcdef";
  return {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
}

// Units of a name in order, until the next one would pass max_cells.
class Builder {
 public:
  explicit Builder(std::size_t max_cells) : max_cells_(max_cells) {}

  // False once full.
  bool Add(std::string_view name, std::size_t at, Character ch, bool escape) {
    const std::string_view bytes = name.substr(at, ch.length);
    if (escape || ch.kind == Kind::Escape) return EscapeAll(bytes, at);
    if (ch.kind == Kind::Literal) return Put(bytes, ch.cells, false, at);
    // A zero-width mark joins the character before it; alone it is escaped.
    if (units_.empty() || units_.back().escape) return EscapeAll(bytes, at);
    text_ += bytes;
    units_.back().end = text_.size();
    return true;
  }

  const std::string& text() const { return text_; }
  const std::vector<Unit>& units() const { return units_; }
  std::size_t cells() const { return cells_; }

 private:
  bool EscapeAll(std::string_view bytes, std::size_t at) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const std::string escape = EscapeOf(static_cast<unsigned char>(bytes[i]));
      if (!Put(escape, escape.size(), true, at + i)) return false;
    }
    return true;
  }
  bool Put(std::string_view bytes, std::size_t cells, bool escape, std::size_t at) {
    if (cells > max_cells_ - cells_) return false;
    const std::size_t begin = text_.size();
    text_ += bytes;
    cells_ += cells;
    units_.push_back({begin, text_.size(), cells, escape, at});
    return true;
  }

  std::size_t max_cells_;
  std::size_t cells_ = 0;
  std::string text_;
  std::vector<Unit> units_;
};

// The name from `from` to `to` into out; with marked_ends, the blanks before
// the first other byte of the name and after its last are escaped.
void Build(Builder& out, std::string_view name, std::size_t from, std::size_t to, bool utf8,
           bool marked_ends) {
  std::size_t lead = 0, trail = name.size();
  if (marked_ends) {
    lead = std::min(name.find_first_not_of(' '), name.size());
    trail = std::max(name.find_last_not_of(' ') + 1, lead);
  }
  for (std::size_t at = from; at < to;) {
    const Character ch = Classify(name.substr(0, to), at, utf8);
    const bool blank_at_end = name[at] == ' ' && (at < lead || at >= trail);
    if (!out.Add(name, at, ch, blank_at_end)) return;
    at += ch.length;
  }
}

// Keeps whole units from both ends around an ellipsis; the end gets what the
// start leaves, since it holds the extension.
DisplayText Shorten(const Builder& built, std::size_t max_cells, bool utf8) {
  const std::string_view mark = utf8 ? "\xE2\x80\xA6" : "~";
  if (max_cells == 0) return {};
  const auto& units = built.units();
  std::size_t head_budget = (max_cells - 1) / 2;
  std::size_t head = 0, head_cells = 0;
  while (head < units.size() && head_cells + units[head].cells <= head_budget) {
    head_cells += units[head++].cells;
  }
  std::size_t tail_budget = max_cells - 1 - head_cells;
  std::size_t tail = units.size(), tail_cells = 0;
  while (tail > head && tail_cells + units[tail - 1].cells <= tail_budget) {
    tail_cells += units[--tail].cells;
  }
  const std::string& text = built.text();
  std::string out = text.substr(0, head == 0 ? 0 : units[head - 1].end);
  out += mark;
  if (tail < units.size()) out += text.substr(units[tail].begin);
  return {out, head_cells + 1 + tail_cells};
}

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// The start of the character before `at`. Where the locale is not UTF-8 its
// characters cannot be found backwards, so one byte.
std::size_t StepBack(std::string_view text, std::size_t at, bool utf8) {
  return utf8 ? Utf8UnitBefore(text, at) : at - 1;
}

}  // namespace

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

DisplayText DisplayName(std::string_view name, std::size_t max_cells, bool utf8) {
  Builder out(kNoLimit);
  Build(out, name, 0, name.size(), utf8, true);
  if (out.cells() <= max_cells) return {out.text(), out.cells()};
  return Shorten(out, max_cells, utf8);
}

DisplayText DisplayEditText(std::string_view text, std::size_t max_cells, bool utf8) {
  Builder out(max_cells);
  Build(out, text, 0, text.size(), utf8, false);
  return {out.text(), out.cells()};
}

std::size_t EditTextStart(std::string_view text, std::size_t end, std::size_t max_cells,
                          bool utf8) {
  // Every character but a mark takes a cell or more, so this many back fill
  // max_cells; a locale's characters are counted by its longest. The walk
  // ends on a character that is not a mark, so that the marks after it join
  // it as they do in the whole text.
  const std::size_t enough = (max_cells + 1) * (utf8 ? 1 : MB_CUR_MAX);
  std::size_t from = end;
  for (std::size_t counted = 0; from > 0 && counted < enough;) {
    from = StepBack(text, from, utf8);
    if (!utf8 || Classify(text, from, utf8).kind != Kind::Mark) ++counted;
  }
  Builder out(kNoLimit);
  Build(out, text, from, end, utf8, false);
  std::size_t cells = out.cells(), first = 0;
  const auto& units = out.units();
  while (cells > max_cells) cells -= units[first++].cells;
  return first < units.size() ? units[first].source : end;
}

}  // namespace text
