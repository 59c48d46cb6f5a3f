// Esc in the whole program steps back before it cancels: a list kept
// narrowed by the filter line shows all again first.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/count_text.h"
#include "testing/dialog_waits.h"
#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/temp_folder.h"

namespace {

using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::TempFolder;

class EscapePty : public ::testing::Test {
 protected:
  void Start() {
    for (const char* name : {"file1.bas", "file2.bas", "other.bas"}) folder.File(name);
    PtyOptions options;
    options.directory = folder.path();
    options.arguments = {folder.path() + "/start.bas"};
    pty = std::make_unique<PtySession>(std::move(options));
    ASSERT_TRUE(pty->WaitForText(testing_support::kBanner));
  }

  // A dialog with the list kept narrowed to the names holding "fi".
  void OpenNarrowed() {
    pty->Type("load\r");
    ASSERT_TRUE(testing_support::WaitForDialogRead(*pty));
    ASSERT_TRUE(pty->WaitForText("other.bas"));
    pty->Ctrl('f');
    pty->Type("fi\r");
    ASSERT_TRUE(pty->WaitForNoText("other.bas"));
    ASSERT_TRUE(pty->WaitForText("Filter: fi"));
  }

  std::string KeyRow() { return pty->Row(23); }

  TempFolder folder;
  std::unique_ptr<PtySession> pty;
};

// Before, the first Esc after Enter in the filter line cancelled the dialog.
TEST_F(EscapePty, TheFirstEscWidensAKeptNarrowingAndTheNextCancels) {
  Start();
  OpenNarrowed();
  EXPECT_NE(KeyRow().find("Esc:all"), std::string::npos) << KeyRow();
  pty->Type("\x1b");
  ASSERT_TRUE(pty->WaitForText("other.bas"));
  EXPECT_TRUE(pty->WaitForNoText("Filter: fi"));
  EXPECT_NE(pty->Screen().find("Look in:"), std::string::npos) << "the dialog stays";
  EXPECT_NE(KeyRow().find("Esc:cancel"), std::string::npos) << KeyRow();
  EXPECT_EQ(pty->Screen().find("cancel pressed"), std::string::npos);
  pty->Type("\x1b");
  EXPECT_TRUE(pty->WaitForText("cancel pressed"));
}

TEST_F(EscapePty, CtrlCAndCtrlGStillCancelANarrowedDialogAtOnce) {
  Start();
  std::size_t cancels = 0;
  for (const char letter : {'c', 'g'}) {
    SCOPED_TRACE(std::string("Ctrl-") + letter);
    OpenNarrowed();
    pty->Ctrl(letter);
    ++cancels;
    EXPECT_TRUE(pty->WaitUntil(
        [&] { return testing_support::CountText(pty->Screen(), "cancel pressed") == cancels; },
        "cancel number " + std::to_string(cancels)));
  }
}

}  // namespace
