// What a terminal dialog's model awaits from the disk, waited for in a test
// as the dialog's one wait does: polling the owner's descriptor and taking
// the answers that have come.
#pragma once

#include <poll.h>

#include <chrono>
#include <optional>

#include "terminal_dialog/model/dialog_model.h"

namespace testing_support {

// Until the model awaits nothing; false if it still does after the deadline.
inline bool Settle(terminal_dialog::DialogModel& model,
                   std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  file_dialog::LookUps& look_ups = model.browser().look_ups();
  while (model.awaiting()) {
    if (std::chrono::steady_clock::now() > until) return false;
    pollfd ready{look_ups.wake_fd(), POLLIN, 0};
    poll(&ready, 1, 20);
    look_ups.Deliver();
  }
  return true;
}

// now: what the call gave at once. The outcome, whether at once or once the
// answer came; Stay when none came.
inline file_dialog::SubmitOutcome Answered(terminal_dialog::DialogModel& model,
                                           file_dialog::SubmitOutcome now) {
  if (!model.awaiting()) return now;
  std::optional<file_dialog::SubmitOutcome> came;
  model.OnAnswer([&came](const file_dialog::SubmitOutcome& outcome, bool) { came = outcome; });
  Settle(model);
  model.OnAnswer({});
  return came.value_or(file_dialog::SubmitOutcome{});
}

}  // namespace testing_support
