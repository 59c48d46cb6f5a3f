// Waiting for the terminal dialog in a pty case.
#pragma once

#include <chrono>

#include "testing/pty_session.h"

namespace testing_support {

// The dialog is up and has read its folder, so what it lists is all there
// is: a small folder is read before the first frame, a bigger one says it is
// still reading on the list's border until it is done.
inline ::testing::AssertionResult WaitForDialogRead(
    PtySession& pty, std::chrono::milliseconds deadline = kPtyDeadline) {
  ::testing::AssertionResult shown = pty.WaitForText("File name:", deadline);
  if (!shown) return shown;
  return pty.WaitForNoText(" reading... ", deadline);
}

// What was awaited is given up for good: its "Looking up" is gone and does
// not come back, though it would within its 300 ms if it were still awaited.
// Also what keeps two Escs apart: in one read they are one Alt-Esc.
inline ::testing::AssertionResult GivenUp(PtySession& pty, std::string_view looking_up,
                                          std::chrono::milliseconds deadline = kPtyDeadline) {
  ::testing::AssertionResult gone = pty.WaitForNoText(looking_up, deadline);
  if (!gone) return gone;
  if (pty.WaitForText(looking_up, std::chrono::milliseconds(600))) {
    return ::testing::AssertionFailure() << "\"" << looking_up << "\" came back";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
