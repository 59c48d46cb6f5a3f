// What a PtySession holds, shared by the files that make it up.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "testing/pty_child.h"
#include "testing/pty_session.h"
#include "testing/terminal_emulator.h"

namespace testing_support {

struct PtySession::Impl {
  explicit Impl(PtyOptions options);
  ~Impl();

  bool Start();
  // Takes in what the program wrote, waiting up to timeout_ms for some;
  // false when nothing came.
  bool Pump(int timeout_ms);
  void ReapIfEnded();
  bool Settled(const std::function<bool()>& condition, std::chrono::steady_clock::time_point end);
  ::testing::AssertionResult Wait(const std::function<bool()>& condition, std::string_view what,
                                  std::chrono::milliseconds deadline);

  PtyOptions options;
  int master = -1;
  PtyChild child;
  std::optional<ExitStatus> exit;
  TerminalEmulator terminal;
  std::string output;  // what came through the stdout pipe
};

}  // namespace testing_support
