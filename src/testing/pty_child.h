// Starting the program on a pseudo-terminal, which becomes its controlling
// terminal whatever its standard streams are, and reaping it.
#pragma once

#include <sys/types.h>

#include <optional>

#include "testing/pty_options.h"

namespace testing_support {

struct PtyChild {
  pid_t pid = -1;          // the child we wait for
  pid_t program_pid = -1;  // the program: pid, or its job parent's child
  int input_pipe = -1;     // our end of the child's stdin pipe
  int output_pipe = -1;    // our end of the child's stdout pipe (non-blocking)
};

// Starts the program with the pty's slave side; the slave stays ours to
// close. Nothing on failure, with errno saying why.
std::optional<PtyChild> StartOnPty(const PtyOptions& options, int slave);

// The exit, once the child has ended; nothing while it runs.
std::optional<ExitStatus> ReapIfEnded(pid_t pid);

// Kills and reaps a child that has not ended (and the program under its
// job parent), then closes our pipe ends.
void EndChild(const PtyChild& child, bool ended);

}  // namespace testing_support
