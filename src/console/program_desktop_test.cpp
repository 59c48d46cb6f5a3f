// The scenario table against the Linux program with the desktop's dialog
// (GTK 3) on a private Xvfb, worked with xdotool: the same expected output
// as under Wine and in the terminal, mapped to "/" and the Linux folders.
#include <gtest/gtest.h>

#include "testing/desktop_driver.h"
#include "testing/program_scenarios.h"
#include "testing/scenario_pty_run.h"
#include "testing/x_session.h"

namespace testing_support {
namespace {

class DesktopScenarioTest : public testing::TestWithParam<Scenario> {};

TEST_P(DesktopScenarioTest, GivesTheSameOutputAsUnderWine) {
  XSession x;
  ASSERT_TRUE(x.usable());
  // Asked for, so that a fallback says why on standard error.
  std::vector<std::string> environment = x.Environment();
  environment.push_back("FILEDLG_DIALOG=desktop");
  RunScenarioInPty(GetParam(), environment,
                   [&](PtySession&, ConsoleLines& console, const PathForm&) {
                     return std::make_unique<DesktopDriver>(x, console);
                   });
}

INSTANTIATE_TEST_SUITE_P(Desktop, DesktopScenarioTest, testing::ValuesIn(PtyScenarios()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace testing_support
