#include "testing/chooser_channel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "testing/child_process.h"
#include "testing/chooser_state.h"
#include "testing/x_session.h"

namespace testing_support {

ChooserChannel::ChooserChannel()
    : report_(folder_.path() + "/report"), orders_(folder_.path() + "/orders") {
  if (mkfifo(orders_.c_str(), 0600) != 0) {
    ADD_FAILURE() << "mkfifo " << orders_ << ": " << std::strerror(errno);
  }
}

std::vector<std::string> ChooserChannel::Environment() const {
  return {std::string(chooser_state::kReportVariable) + "=" + report_,
          std::string(chooser_state::kOrdersVariable) + "=" + orders_};
}

std::string ChooserChannel::Report() const { return ReadWholeFile(report_); }

void ChooserChannel::Clear() const { WriteWholeFile(report_, ""); }

::testing::AssertionResult ChooserChannel::WaitReport(
    const std::function<bool(const std::string&)>& wanted, const std::string& what) const {
  const auto end = std::chrono::steady_clock::now() + kXDeadline;
  while (std::chrono::steady_clock::now() < end) {
    if (wanted(Report())) return ::testing::AssertionSuccess();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  return ::testing::AssertionFailure() << "timed out waiting for " << what << "; the report:\n"
                                       << Report();
}

bool ChooserChannel::Listening() const {
  const int fd = open(orders_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

::testing::AssertionResult ChooserChannel::Order(const std::string& line) const {
  // Non-blocking: with no reader the open fails at once instead of waiting.
  const int fd = open(orders_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return ::testing::AssertionFailure()
           << "no dialog takes orders (" << std::strerror(errno) << ") for " << line;
  }
  const std::string text = line + "\n";
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  if (!written) return ::testing::AssertionFailure() << "cannot write the order " << line;
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
