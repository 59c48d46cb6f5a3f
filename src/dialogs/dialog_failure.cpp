#include "dialogs/dialog_failure.h"

#include <cstdio>

namespace {

struct KnownFailure {
  DWORD code;
  const char* text;
};

constexpr KnownFailure kKnownFailures[] = {
    {CDERR_STRUCTSIZE, "the request record has a size it does not know (CDERR_STRUCTSIZE)"},
    {CDERR_INITIALIZATION, "it could not run (CDERR_INITIALIZATION)"},
    {FNERR_BUFFERTOOSMALL, "the path chosen does not fit its buffer (FNERR_BUFFERTOOSMALL)"},
};

}  // namespace

std::string DialogFailureReport(DWORD code) {
  for (const KnownFailure& known : kKnownFailures) {
    if (known.code == code) return std::string("dialog failed: ") + known.text;
  }
  char hex[16];
  std::snprintf(hex, sizeof hex, "%04lX", static_cast<unsigned long>(code));
  return std::string("dialog failed: common dialog error 0x") + hex;
}
