#include "platform/terminal_text.h"

#include "text/utf8.h"

namespace platform {
namespace {

bool IsC0(unsigned char byte) { return (byte >= 1 && byte <= 0x1F) || byte == 0x7F; }
bool IsC1(char32_t code) { return code >= 0x80 && code <= 0x9F; }

// Bidi_Control: the marks, embeddings, overrides and isolates.
bool IsBidiControl(char32_t code) {
  return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

void AppendShownOnTerminal(std::string& out, std::string_view text, bool utf8) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80 || !utf8) {
      out += IsC0(byte) || IsC1(byte) ? '?' : text[i];
      ++i;
      continue;
    }
    const text::Utf8Unit unit = text::DecodeUtf8(text, i);
    if (IsC1(unit.code) || (unit.valid && IsBidiControl(unit.code))) {
      out += '?';
    } else {
      out.append(text.substr(i, unit.length));
    }
    i += unit.length;
  }
}

}  // namespace platform
