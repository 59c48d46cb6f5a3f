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

}  // namespace testing_support
