// Threads that work for a dialog take no signal sent to the process: the
// dialog's thread takes them, so that its wait wakes at once (a new size,
// Ctrl-Z, a hang-up). A fault a thread makes itself still reaches it.
#pragma once

#include <signal.h>

namespace platform {

// While it lives, threads started by the calling thread begin with those
// signals blocked; the caller's own mask is put back after.
class WorkerSignalsBlocked {
 public:
  WorkerSignalsBlocked();
  ~WorkerSignalsBlocked();
  WorkerSignalsBlocked(const WorkerSignalsBlocked&) = delete;
  WorkerSignalsBlocked& operator=(const WorkerSignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

}  // namespace platform
