#include "console/failure_report.h"

namespace console {

std::string FailureMessage(std::uint32_t code) {
  switch (code) {
    case 2:
      return "File not found";
    case 3:
      return "Invalid filename";
    case 4:
      return "Too many open files";
    case 5:
      return "File access denied";
    case 100:
      return "Read beyond end of file";
    case 101:
      return "Disk full";
    case 106:
      return "Invalid numeric input";
    default:
      return "I/O error " + std::to_string(code);
  }
}

std::string FailureReport(const platform::ConsoleFailure& failure) {
  const char* what = failure.kind == platform::TransferKind::Write ? "write" : "read";
  return std::string("filedlg: console ") + what + " failed: " + FailureMessage(failure.code) + ".";
}

}  // namespace console
