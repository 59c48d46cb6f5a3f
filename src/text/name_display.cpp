#include "text/name_display.h"

#include <langinfo.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "text/utf8.h"

namespace text {
namespace {

// One piece that is never split: a character with its combining marks, or
// one escape.
struct Unit {
  std::size_t begin, end;  // in the output text
  std::size_t cells;
  bool escape;
};

// Characters a terminal may act on, or that reorder or hide text.
bool IsUnsafeCode(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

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

class Builder {
 public:
  void Literal(std::string_view bytes, std::size_t cells) { Add(bytes, cells, false); }
  void Escape(unsigned char c) {
    if (const char* named = NamedEscape(c)) {
      Add(named, 2, true);
      return;
    }
    static const char kHex[] = "0123456789abcdef";
    char text[4] = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    Add({text, 4}, 4, true);
  }
  void EscapeAll(std::string_view bytes) {
    for (char c : bytes) Escape(static_cast<unsigned char>(c));
  }
  // A zero-width mark joins the character before it; alone it is escaped.
  void Combining(std::string_view bytes) {
    if (units_.empty() || units_.back().escape) {
      EscapeAll(bytes);
      return;
    }
    text_ += bytes;
    units_.back().end = text_.size();
  }

  const std::string& text() const { return text_; }
  const std::vector<Unit>& units() const { return units_; }

 private:
  void Add(std::string_view bytes, std::size_t cells, bool escape) {
    std::size_t begin = text_.size();
    text_ += bytes;
    units_.push_back({begin, text_.size(), cells, escape});
  }
  std::string text_;
  std::vector<Unit> units_;
};

void AddUtf8(Builder& out, std::string_view rest, Utf8Unit d) {
  std::string_view bytes = rest.substr(0, d.length);
  int width = IsUnsafeCode(d.code) ? -1 : wcwidth(static_cast<wchar_t>(d.code));
  if (width < 0) {
    out.EscapeAll(bytes);
  } else if (width == 0) {
    out.Combining(bytes);
  } else {
    out.Literal(bytes, static_cast<std::size_t>(width));
  }
}

std::size_t TotalCells(const std::vector<Unit>& units) {
  std::size_t cells = 0;
  for (const Unit& u : units) cells += u.cells;
  return cells;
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

}  // namespace

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

DisplayText DisplayName(std::string_view name, std::size_t max_cells, bool utf8) {
  Builder out;
  std::size_t i = 0;
  while (i < name.size()) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.Literal(name.substr(i, 1), 1);
      ++i;
      continue;
    }
    const Utf8Unit d = DecodeUtf8(name, i);
    if (c < 0x80 || !utf8 || !d.valid) {
      out.Escape(c);
      ++i;
      continue;
    }
    AddUtf8(out, name.substr(i), d);
    i += d.length;
  }
  std::size_t cells = TotalCells(out.units());
  if (cells <= max_cells) return {out.text(), cells};
  return Shorten(out, max_cells, utf8);
}

}  // namespace text
