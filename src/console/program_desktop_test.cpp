// The scenario table against the Linux program with the desktop's dialog
// (GTK 3): on a private Xvfb, worked with xdotool, and on a private headless
// weston, worked through the chooser-state module's orders since nothing
// types into a Wayland window from outside. The same expected output as
// under Wine and in the terminal, mapped to "/" and the Linux folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "testing/channel_driver.h"
#include "testing/chooser_channel.h"
#include "testing/desktop_driver.h"
#include "testing/program_scenarios.h"
#include "testing/scenario_pty_run.h"
#include "testing/wayland_session.h"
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

// Those with no dialog would show nothing of Wayland.
std::vector<Scenario> ShowingADialog() {
  std::vector<Scenario> table;
  for (const Scenario& scenario : PtyScenarios()) {
    if (std::any_of(scenario.steps.begin(), scenario.steps.end(),
                    [](const Step& step) { return step.kind == Step::Kind::Dialog; })) {
      table.push_back(scenario);
    }
  }
  return table;
}

std::vector<Scenario> Named(const std::vector<std::string>& names) {
  std::vector<Scenario> table;
  for (const Scenario& scenario : PtyScenarios()) {
    if (std::find(names.begin(), names.end(), scenario.name) != names.end()) {
      table.push_back(scenario);
    }
  }
  return table;
}

// Every dialog must be GTK's on Wayland (the driver checks each one's
// display), and no line on standard error may say the terminal's stood in.
void RunOnWayland(const Scenario& scenario, bool beside_x) {
  WaylandSession wayland;
  if (!wayland.installed()) GTEST_SKIP() << wayland.why_not();
  ASSERT_TRUE(wayland.usable()) << wayland.why_not();
  std::optional<XSession> x;
  std::vector<std::string> environment = wayland.Environment();
  if (beside_x) {
    x.emplace();
    ASSERT_TRUE(x->usable());
    environment = x->Environment();
    for (const std::string& entry : wayland.Display()) environment.push_back(entry);
  }
  ChooserChannel channel;
  for (const std::string& entry : channel.Environment()) environment.push_back(entry);
  environment.push_back("FILEDLG_DIALOG=desktop");
  RunScenarioInPty(scenario, environment, [&](PtySession&, ConsoleLines& console, const PathForm&) {
    return std::make_unique<ChannelDriver>(channel, console, "GdkWaylandDisplay");
  });
}

class WaylandScenarioTest : public testing::TestWithParam<Scenario> {};

TEST_P(WaylandScenarioTest, GivesTheSameOutputAsUnderWine) { RunOnWayland(GetParam(), false); }

INSTANTIATE_TEST_SUITE_P(DesktopWayland, WaylandScenarioTest, testing::ValuesIn(ShowingADialog()),
                         [](const auto& test) { return test.param.name; });

// GNOME's session sets both; GTK must still take Wayland.
class WaylandBesideXScenarioTest : public testing::TestWithParam<Scenario> {};

TEST_P(WaylandBesideXScenarioTest, GivesTheSameOutputAsUnderWine) {
  RunOnWayland(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(DesktopWaylandBesideX11, WaylandBesideXScenarioTest,
                         testing::ValuesIn(Named({"SaveOverAnExistingFileAsksFirst",
                                                  "ATypedFolderNameMovesTheDialogThere"})),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace testing_support
