// Pastes in the whole program: a line end in pasted text is never Enter, and
// nothing of a paste reaches the console's prompt, with bracketed paste and
// on a terminal that terminfo gives none.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/dialog_waits.h"
#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/temp_folder.h"

namespace {

using testing_support::ExitStatus;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::TempFolder;

struct PasteCase {
  const char* label;
  const char* term;
  std::string pasted;  // as the terminal sends it
};

class DialogPastePty : public ::testing::TestWithParam<PasteCase> {
 protected:
  void StartSave() {
    PtyOptions options;
    options.term = GetParam().term;
    options.directory = folder.path();
    options.arguments = {folder.path() + "/start.bas"};
    pty = std::make_unique<PtySession>(std::move(options));
    ASSERT_TRUE(pty->WaitForText(testing_support::kBanner));
    pty->Type("save\r");
    ASSERT_TRUE(testing_support::WaitForDialogRead(*pty));
  }

  TempFolder folder;
  std::unique_ptr<PtySession> pty;
};

// Before, the first line was taken as if Enter had been pressed and the
// second went to the console's prompt.
TEST_P(DialogPastePty, TakesTheFirstLineAndSaysTheRestWasNotTyped) {
  StartSave();
  pty->Type(GetParam().pasted);
  ASSERT_TRUE(pty->WaitForText("the rest was not"));
  EXPECT_TRUE(pty->WaitForText("[my program.bas "));
  EXPECT_NE(pty->Screen().find("Save As"), std::string::npos) << "no line end acted as Enter";
  pty->Type("\r");
  ASSERT_TRUE(pty->WaitForText("FN = " + folder.path() + "/my program.bas"));
  pty->Type("quit\r");
  ExitStatus status;
  EXPECT_TRUE(pty->WaitForExit(status));
  EXPECT_EQ(pty->Screen().find("GAME"), std::string::npos) << "the paste reached the console";
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, DialogPastePty,
    ::testing::Values(PasteCase{"Bracketed", "xterm-256color",
                                "\x1b[200~my program.bas\nGAME.BAS\r\nEND\x1b[201~"},
                      PasteCase{"BracketedInTmux", "tmux-256color",
                                "\x1b[200~my program.bas\rGAME.BAS\x1b[201~"},
                      // No bracketed paste in terminfo: the line end has text right behind it.
                      PasteCase{"Unmarked", "linux", "my program.bas\nGAME.BAS\nEND"},
                      PasteCase{"UnmarkedCr", "screen", "my program.bas\rGAME.BAS"}),
    [](const ::testing::TestParamInfo<PasteCase>& param_info) { return param_info.param.label; });

// A paste of one line with its line end types the name and confirms
// nothing; in the list it is dropped whole, with no jump.
TEST(DialogPastePtyOneLine, TypesTheNameWithoutEnter) {
  TempFolder folder;
  folder.File("zeta.bas");
  PtyOptions options;
  options.directory = folder.path();
  options.arguments = {folder.path() + "/start.bas"};
  PtySession pty(std::move(options));
  ASSERT_TRUE(pty.WaitForText(testing_support::kBanner));
  pty.Type("save\r");
  ASSERT_TRUE(testing_support::WaitForDialogRead(pty));
  pty.Type("\x1b[200~only.bas\n\x1b[201~");
  ASSERT_TRUE(pty.WaitForText("[only.bas "));
  EXPECT_EQ(pty.Screen().find("the rest was not"), std::string::npos);
  pty.Alt('i');  // the list
  pty.Type("\x1b[200~zeta\n\x1b[201~");
  pty.Alt('n');
  pty.Type("\r");
  EXPECT_TRUE(pty.WaitForText("FN = " + folder.path() + "/only.bas"));
}

}  // namespace
