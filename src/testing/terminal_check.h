// Checks that a program gave its terminal back as it found it.
#pragma once

#include "testing/pty_session.h"

namespace testing_support {

// The terminal back on the main screen with the cursor shown, mouse
// reporting off and the settings it had before (test assertions).
void ExpectTerminalRestored(PtySession& pty, const TerminalModes& before);

}  // namespace testing_support
