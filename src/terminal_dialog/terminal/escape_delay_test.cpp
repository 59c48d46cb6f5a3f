#include "terminal_dialog/terminal/escape_delay.h"

#include <gtest/gtest.h>

namespace terminal_dialog {
namespace {

TEST(EscapeDelayTest, APersonsEscdelayIsTakenAsNcursesReadsIt) {
  const struct {
    const char* value;
    int ms;
  } cases[] = {
      {nullptr, kOwnEscapeDelayMs},
      {"", kOwnEscapeDelayMs},
      {"25", 25},
      {"0", 0},
      {"1000", 1000},
      {"0x20", 32},
      {"010", 8},
      {"-5", kOwnEscapeDelayMs},
      {"25ms", kOwnEscapeDelayMs},
      {" ", kOwnEscapeDelayMs},
      {"99999999999", kOwnEscapeDelayMs},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeDelayMs(c.value), c.ms) << (c.value ? c.value : "(unset)");
  }
}

}  // namespace
}  // namespace terminal_dialog
