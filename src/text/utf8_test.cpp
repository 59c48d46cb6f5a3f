#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace text {

void PrintTo(const Utf8Unit& u, std::ostream* os) {
  *os << "{U+" << std::hex << static_cast<unsigned long>(u.code) << ", " << std::dec << u.length
      << (u.valid ? "" : ", invalid") << "}";
}

namespace {

// The text split into its units, each as (code, length, valid).
std::vector<Utf8Unit> Units(std::string_view text) {
  std::vector<Utf8Unit> units;
  for (std::size_t at = 0; at < text.size(); at += units.back().length) {
    units.push_back(DecodeUtf8(text, at));
  }
  return units;
}

constexpr Utf8Unit Byte(unsigned char b) { return {b, 1, false}; }

TEST(Utf8, DecodesByOneRuleForWhatIsInvalid) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<Utf8Unit> units;
  } cases[] = {
      {"ASCII, NUL included", std::string("a\0", 2), {{'a', 1, true}, {0, 1, true}}},
      {"two bytes, lowest and highest", "\xC2\x80\xDF\xBF", {{0x80, 2, true}, {0x7FF, 2, true}}},
      {"three bytes", "\xE0\xA0\x80\xEF\xBF\xBF", {{0x800, 3, true}, {0xFFFF, 3, true}}},
      {"four bytes", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", {{0x10000, 4, true}, {0x10FFFF, 4, true}}},
      {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", {{0xD7FF, 3, true}, {0xE000, 3, true}}},
      {"overlong two bytes", "\xC0\xAF\xC1\xBF", {Byte(0xC0), Byte(0xAF), Byte(0xC1), Byte(0xBF)}},
      {"overlong three bytes", "\xE0\x9F\xBF", {Byte(0xE0), Byte(0x9F), Byte(0xBF)}},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", {Byte(0xF0), Byte(0x8F), Byte(0xBF), Byte(0xBF)}},
      {"surrogate", "\xED\xA0\x80", {Byte(0xED), Byte(0xA0), Byte(0x80)}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {Byte(0xF4), Byte(0x90), Byte(0x80), Byte(0x80)}},
      {"lead bytes that start nothing",
       "\xF5\xF8\xFE\xFF",
       {Byte(0xF5), Byte(0xF8), Byte(0xFE), Byte(0xFF)}},
      {"stray continuation",
       "\x80"
       "a",
       {Byte(0x80), {'a', 1, true}}},
      {"cut short by the end", "a\xE2\x82", {{'a', 1, true}, Byte(0xE2), Byte(0x82)}},
      {"cut short by a new character",
       "\xE2\x82"
       "a\xC3\xA9",
       {Byte(0xE2), Byte(0x82), {'a', 1, true}, {0xE9, 2, true}}},
      {"four-byte lead before three bytes",
       "\xF0\x9F\x98"
       "x",
       {Byte(0xF0), Byte(0x9F), Byte(0x98), {'x', 1, true}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Units(c.bytes), c.units) << c.what;
}

// Every lead and second byte, with the rest of a sequence after them: what
// decodes as valid is exactly the one encoding of a scalar value.
TEST(Utf8, ValidMeansTheOneEncodingOfAScalarValue) {
  std::size_t valid = 0;
  for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
    for (unsigned second = 0; second <= 0xFF; ++second) {
      const std::string bytes{static_cast<char>(lead), static_cast<char>(second), '\x80', '\xBF'};
      const Utf8Unit unit = DecodeUtf8(bytes);
      if (!unit.valid) {
        EXPECT_EQ(unit.length, 1u);
        EXPECT_EQ(unit.code, lead);
        continue;
      }
      ++valid;
      EXPECT_FALSE(unit.code >= 0xD800 && unit.code <= 0xDFFF) << std::hex << lead << second;
      EXPECT_LE(unit.code, 0x10FFFFu);
      EXPECT_EQ(EncodeUtf8(unit.code), bytes.substr(0, unit.length)) << std::hex << lead << second;
    }
  }
  // Lead and second byte pairs that begin a valid sequence: 30 two-byte
  // leads, 16 three-byte leads less the halves that E0 and ED lose, five
  // four-byte leads less the parts F0 and F4 lose.
  EXPECT_EQ(valid, 30u * 64 + (16u * 64 - 32 - 32) + (5u * 64 - 16 - 48));
}

TEST(Utf8, EveryScalarValueComesBackFromItsEncoding) {
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const std::string bytes = EncodeUtf8(code);
    const Utf8Unit unit = DecodeUtf8(bytes);
    ASSERT_TRUE(unit.valid && unit.code == code && unit.length == bytes.size())
        << std::hex << static_cast<unsigned long>(code);
  }
  EXPECT_EQ(EncodeUtf8(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(EncodeUtf8(0x110000), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace text
