// Keys as each common terminal sends them, in the whole program: Home and
// End from every terminal move in the field under every TERM, and sequences
// the dialog does not know leave the name as typed. The sequences are those
// of `infocmp -1 -x` for each terminal's entry.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "testing/dialog_waits.h"
#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/temp_folder.h"

namespace {

using testing_support::ExitStatus;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::TempFolder;

struct HomeEnd {
  const char* terminal;
  std::string_view home, end;
};

// khome and kend; xterm's outside application mode (xterm+noapp).
constexpr HomeEnd kHomeEnd[] = {
    {"xterm-256color", "\x1bOH", "\x1bOF"},
    {"xterm+noapp", "\x1b[H", "\x1b[F"},
    {"tmux-256color", "\x1b[1~", "\x1b[4~"},
    {"rxvt-unicode-256color", "\x1b[7~", "\x1b[8~"},
    {"xterm-256color Ctrl", "\x1b[1;5H", "\x1b[1;5F"},
    {"rxvt-unicode-256color Ctrl", "\x1b[7^", "\x1b[8^"},
};

class DialogKeysPty : public ::testing::TestWithParam<const char*> {
 protected:
  void StartSave() {
    PtyOptions options;
    options.term = GetParam();
    options.directory = folder.path();
    options.arguments = {folder.path() + "/start.bas"};
    pty = std::make_unique<PtySession>(std::move(options));
    ASSERT_TRUE(pty->WaitForText(testing_support::kBanner));
    pty->Type("save\r");
    ASSERT_TRUE(testing_support::WaitForDialogRead(*pty));
    pty->Ctrl('u');
  }

  void Quit() {
    pty->Type("quit\r");
    ExitStatus status;
    EXPECT_TRUE(pty->WaitForExit(status));
  }

  TempFolder folder;
  std::unique_ptr<PtySession> pty;
};

// Before, a Home or End the terminfo entry did not list was typed into the
// name as its tail ("abc1~4~").
TEST_P(DialogKeysPty, HomeAndEndOfEveryTerminalKeepTheNameAsTyped) {
  StartSave();
  pty->Type("b");
  std::string expected_start, expected_end;
  for (const HomeEnd& keys : kHomeEnd) {
    pty->Type(keys.home);
    pty->Type("a");
    pty->Type(keys.end);
    pty->Type("c");
    expected_start += "a";
    expected_end += "c";
  }
  const std::string name = expected_start + "b" + expected_end;
  ASSERT_TRUE(pty->WaitForText(name)) << "the field after Home and End";
  pty->Type("\r");
  EXPECT_TRUE(pty->WaitForText("FN = " + folder.path() + "/" + name + ".BAS"));
  Quit();
}

// Nothing of a sequence not known reaches the field: a made-up CSI, an OSC,
// a DCS, an APC, F12, an ESC [ cut short by a pause or a line end.
TEST_P(DialogKeysPty, UnknownSequencesLeaveTheFieldAsItWas) {
  StartSave();
  pty->Type("x");
  pty->Type("\x1b[99;42~");
  pty->Type("\x1b]0;made up\x07");
  pty->Type("\x1bP1$r0;1m\x1b\\");
  pty->Type("\x1b_made up\x1b\\");
  pty->Type("\x1b[24~");
  // Far past the tenth of a second a sequence's bytes may come apart.
  pty->Type("\x1b[");
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  pty->Type("y");
  ASSERT_TRUE(pty->WaitForText("[xy "));
  // The line end cuts the sequence short and is Enter.
  pty->Type("\x1b[");
  pty->Type("\r");
  EXPECT_TRUE(pty->WaitForText("FN = " + folder.path() + "/xy.BAS"));
  Quit();
}

INSTANTIATE_TEST_SUITE_P(Terms, DialogKeysPty,
                         ::testing::Values("xterm-256color", "tmux-256color", "screen",
                                           "rxvt-unicode-256color", "putty-256color", "linux",
                                           "vt220"),
                         [](const ::testing::TestParamInfo<const char*>& param_info) {
                           std::string name = param_info.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
