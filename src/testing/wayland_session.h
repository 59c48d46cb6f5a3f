// A private headless Wayland compositor (weston) for one test, with its own
// XDG_RUNTIME_DIR and a temporary HOME like XSession's. Weston has no
// virtual keyboard: the chooser-state module drives GTK there
// (ChooserChannel).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "testing/temp_folder.h"

namespace testing_support {

class WaylandSession {
 public:
  WaylandSession();   // starts weston; a failure leaves usable() false and why_not() set
  ~WaylandSession();  // stops weston by its pid, also when it was stopped with SIGSTOP
  WaylandSession(const WaylandSession&) = delete;
  WaylandSession& operator=(const WaylandSession&) = delete;

  bool usable() const { return weston_ > 0; }
  bool installed() const { return installed_; }
  pid_t compositor() const { return weston_; }
  // Why there is no compositor: weston missing, or its log when it would not start.
  const std::string& why_not() const { return why_not_; }
  // WAYLAND_DISPLAY and XDG_RUNTIME_DIR alone, to add beside an X display.
  std::vector<std::string> Display() const;
  // What a program on this compositor alone is started with, besides PATH and TERM.
  std::vector<std::string> Environment() const;

 private:
  TempFolder home_;
  TempFolder runtime_;
  std::string socket_;
  std::string why_not_;
  bool installed_ = false;
  pid_t weston_ = -1;
};

}  // namespace testing_support
