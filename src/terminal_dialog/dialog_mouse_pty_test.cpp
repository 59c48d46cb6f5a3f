// The mouse in the whole program under a TERM whose terminfo names the old
// mouse reports (tmux's, screen's): the dialog asks for SGR reports, so a
// click past column 223, which the old form cannot tell, works.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/dialog_waits.h"
#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/temp_folder.h"

namespace {

using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::TempFolder;

class WideMousePty : public ::testing::TestWithParam<const char*> {};

TEST_P(WideMousePty, ClicksPastColumn223SortAndTake) {
  TempFolder folder;
  folder.File("alpha.bas");
  folder.File("zeta.bas");
  PtyOptions options;
  options.term = GetParam();
  options.cols = 250;
  options.directory = folder.path();
  options.arguments = {folder.path() + "/start.bas"};
  PtySession pty(std::move(options));
  ASSERT_TRUE(pty.WaitForText(testing_support::kBanner));
  pty.Type("load\r");
  ASSERT_TRUE(testing_support::WaitForDialogRead(pty));
  ASSERT_TRUE(pty.WaitForText("zeta.bas"));
  // The column's name at the right end: a click on it sorts by date.
  const auto modified = pty.Find("Modified ");
  ASSERT_TRUE(modified.has_value());
  ASSERT_GT(modified->second, 223) << pty.Screen();
  EXPECT_FALSE(pty.Find("Modified ^").has_value());
  pty.Click(modified->first, modified->second + 2);
  EXPECT_TRUE(pty.WaitForText("Modified ^"));
  // A double click on the row, past column 223, takes it.
  const auto row = pty.Find("zeta.bas");
  ASSERT_TRUE(row.has_value());
  pty.Click(row->first, 240, true);
  EXPECT_TRUE(pty.WaitForText("FN = " + folder.path() + "/zeta.bas"));
}

INSTANTIATE_TEST_SUITE_P(Terms, WideMousePty,
                         ::testing::Values("tmux-256color", "screen-256color", "xterm-256color"),
                         [](const ::testing::TestParamInfo<const char*>& param_info) {
                           std::string name = param_info.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
