#include "terminal_dialog/terminal/escape_delay.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace terminal_dialog {

int EscapeDelayMs(const char* escdelay) {
  if (escdelay == nullptr || *escdelay == '\0') return kOwnEscapeDelayMs;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(escdelay, &end, 0);
  if (errno != 0 || *end != '\0' || value < 0 || value > INT_MAX) return kOwnEscapeDelayMs;
  return static_cast<int>(value);
}

}  // namespace terminal_dialog
