// UTF-8 as every part of the dialog reads it, with one rule for what is
// invalid: overlong forms, surrogates, code points past U+10FFFF, a sequence
// cut short and a stray continuation byte. A byte that does not start a
// valid sequence is a unit of its own, so any bytes split into units, every
// byte in exactly one, and a name that is not UTF-8 still round-trips.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

struct Utf8Unit {
  char32_t code;       // the code point; for an invalid byte, that byte's value
  std::size_t length;  // 1 to 4 bytes
  bool valid;
  friend bool operator==(const Utf8Unit&, const Utf8Unit&) = default;
};

// The unit that starts at text[at]; at must lie inside text.
Utf8Unit DecodeUtf8(std::string_view text, std::size_t at = 0);

inline std::size_t Utf8Length(std::string_view text, std::size_t at) {
  return DecodeUtf8(text, at).length;
}

// Where the unit that ends at text[at] starts, found from the few bytes
// before it; at must be where a unit starts (or the end), and above 0.
std::size_t Utf8UnitBefore(std::string_view text, std::size_t at);

// The UTF-8 form of a Unicode scalar value; a surrogate or a value past
// U+10FFFF gives U+FFFD's, since it has none.
std::string EncodeUtf8(char32_t code);
void AppendUtf8(std::string& out, char32_t code);

}  // namespace text
