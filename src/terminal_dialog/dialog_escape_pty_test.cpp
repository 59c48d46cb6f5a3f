// Esc in the whole program steps back before it cancels: a list kept
// narrowed by the filter line shows all again first.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
  void Start(std::vector<std::string> environment = {}) {
    for (const char* name : {"file1.bas", "file2.bas", "other.bas"}) folder.File(name);
    PtyOptions options;
    for (std::string& variable : environment) options.environment.push_back(std::move(variable));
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

// A person's ESCDELAY is how long an Escape waits for the rest of a key: F1's
// ESC O P sent with a pause after the ESC is F1 within a long one, and within
// the program's own short one a lone Esc, which cancels.
TEST_F(EscapePty, APersonsEscdelayIsHowLongAnEscapeWaitsForTheRest) {
  for (const bool long_delay : {true, false}) {
    SCOPED_TRACE(long_delay ? "ESCDELAY=5000" : "ESCDELAY unset");
    Start(long_delay ? std::vector<std::string>{"ESCDELAY=5000"} : std::vector<std::string>{});
    pty->Type("load\r");
    ASSERT_TRUE(testing_support::WaitForDialogRead(*pty));
    pty->Type("\x1b");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pty->Type("OP");
    if (long_delay) {
      EXPECT_TRUE(pty->WaitForText("Ctrl-W")) << "F1's keys";
      EXPECT_EQ(pty->Screen().find("cancel pressed"), std::string::npos);
    } else {
      EXPECT_TRUE(pty->WaitForText("cancel pressed"));
    }
    pty.reset();
  }
}

}  // namespace
