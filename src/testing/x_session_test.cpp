// A case's display stays its own to the end: after the case kills its X
// server, nobody serves the number until the case is over.
#include "testing/x_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/child_process.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Far above the fraction of a second either takes.
constexpr auto kGuard = 30s;

TEST(XSessionTest, AKilledServersNumberIsServedByNobodyUntilTheSessionEnds) {
  std::string display;
  {
    XSession x;
    ASSERT_TRUE(x.usable());
    display = x.display();
    x.KillServer();
    EXPECT_NE(RunHelper({"xdotool", "getdisplaygeometry"}, {"DISPLAY=" + display}, kGuard).status,
              0);
    // Another server for that number refuses rather than start (a started
    // one would run until the guard killed it: status -1).
    EXPECT_EQ(RunHelper({"Xvfb", display, "-nolisten", "tcp"}, {}, kGuard).status, 1);
  }
  const std::string number = display.substr(1);
  EXPECT_FALSE(fs::exists("/tmp/.X" + number + "-lock"));
  EXPECT_FALSE(fs::exists("/tmp/.X11-unix/X" + number));
}

}  // namespace
}  // namespace testing_support
