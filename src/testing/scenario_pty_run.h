// Runs one scenario of the table against the Linux program in a
// pseudo-terminal, with a driver that plays the dialog steps on whichever
// dialog the program shows there (the terminal's, or the desktop's).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/program_scenarios.h"
#include "testing/pty_session.h"
#include "testing/temp_folder.h"

namespace testing_support {

// Types console lines, each only once the program has prompted for it:
// keys typed earlier would reach a dialog still open.
class ConsoleLines {
 public:
  ConsoleLines(PtySession& pty, std::string output_file)
      : pty_(pty), output_file_(std::move(output_file)) {}
  ::testing::AssertionResult Send(const std::string& keys);

 private:
  PtySession& pty_;
  std::string output_file_;
  std::size_t lines_ = 0;
};

class ScenarioDriver {
 public:
  virtual ~ScenarioDriver() = default;
  virtual ::testing::AssertionResult Play(const Step& step) = 0;
};

using DriverMaker = std::function<std::unique_ptr<ScenarioDriver>(
    PtySession& pty, ConsoleLines& console, const PathForm& form)>;

// The scenarios whose point can be seen in a pseudo-terminal: not the
// Windows-only ones, nor a closed output (the driver cannot close it).
std::vector<Scenario> PtyScenarios();

// Makes the scenario's files, starts the program (environment added to the
// pty's usual one), plays the steps and checks the output, the errors
// (none unless the scenario names some) and the exit status.
void RunScenarioInPty(const Scenario& scenario, const std::vector<std::string>& environment,
                      const DriverMaker& make_driver);

}  // namespace testing_support
