// The program in real terminals: xterm, rxvt-unicode and PuTTY's pterm,
// each under an Xvfb of its own, with keys pressed by xdotool as a person
// presses them. The program's standard output goes to a file, which gives
// the name the Save dialog returned; every key pressed shows in that name
// when it is read wrong (a sequence typed into the field, a key that did
// not act, a lone Esc that cancelled).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"
#include "testing/program_banner.h"
#include "testing/temp_folder.h"
#include "testing/x_session.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildSpec;
using testing_support::ReadWholeFile;
using testing_support::RunHelper;
using testing_support::TempFolder;
using testing_support::XSession;
using testing_support::XWindow;

struct RealTerminal {
  const char* program;
  const char* package;
};

void PrintTo(const RealTerminal& terminal, std::ostream* out) { *out << terminal.program; }

constexpr RealTerminal kTerminals[] = {
    {"xterm", "xterm"}, {"urxvt", "rxvt-unicode"}, {"pterm", "pterm"}};

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds deadline = 60s) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

class RealTerminalKeys : public ::testing::TestWithParam<RealTerminal> {
 protected:
  void TearDown() override {
    for (const pid_t pid : children_) {
      if (testing_support::WaitChild(pid, 0ms)) continue;
      kill(pid, SIGTERM);
      if (!testing_support::WaitChild(pid, 10s)) testing_support::KillChild(pid);
    }
  }

  std::vector<std::string> Environment() const {
    return {"DISPLAY=" + x_.display(),
            "HOME=" + x_.home(),
            "XDG_CONFIG_HOME=" + x_.home() + "/.config",
            "XDG_DATA_HOME=" + x_.home() + "/.local/share",
            "XDG_CACHE_HOME=" + x_.home() + "/.cache",
            "NO_AT_BRIDGE=1",
            "GSETTINGS_BACKEND=memory",
            "LANG=C.UTF-8",
            "LC_ALL=C.UTF-8"};
  }

  pid_t Start(std::vector<std::string> argv, const std::string& input = "/dev/null") {
    ChildSpec spec{std::move(argv), Environment()};
    spec.input = input;
    spec.errors = folder_.path() + "/terminal.log";
    spec.ends_with_caller = true;
    const pid_t pid = testing_support::StartChild(spec);
    children_.push_back(pid);
    return pid;
  }

  std::string X(std::vector<std::string> argv) {
    return RunHelper(std::move(argv), {"DISPLAY=" + x_.display()}, 20s).output;
  }

  // The terminal's window, focused, with the program's prompt in the file.
  ::testing::AssertionResult StartTerminal(XWindow& window) {
    const std::string command = "echo \"TERM=$TERM\" >" + folder_.path() + "/term; cd " +
                                folder_.path() +
                                " && FILEDLG_DIALOG=terminal exec " FILEDLG_EXE " start.bas >" +
                                output_ + " 2>" + folder_.path() + "/errors";
    terminal_ = Start({GetParam().program, "-e", "sh", "-c", command});
    const bool shown = WaitFor([&] {
      const std::vector<XWindow> ids = testing_support::ParseWindowIds(
          X({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(terminal_)}));
      if (!ids.empty()) window = ids.front();
      return !ids.empty();
    });
    if (!shown) {
      return ::testing::AssertionFailure()
             << GetParam().program
             << " showed no window: " << ReadWholeFile(folder_.path() + "/terminal.log");
    }
    X({"xdotool", "mousemove", "--window", std::to_string(window), "20", "20"});
    x_.Focus(window);
    if (!WaitFor([&] { return Output().find(testing_support::kBanner) != std::string::npos; })) {
      return ::testing::AssertionFailure() << "no prompt: " << Output();
    }
    return ::testing::AssertionSuccess();
  }

  std::string Output() const { return ReadWholeFile(output_); }

  // Until at least a share of the window's picture (in thousandths) has
  // changed from before, and then it stays still: the dialog drawn covers
  // far more of it than the echo of what was typed.
  ::testing::AssertionResult WaitChanged(XWindow window, const std::string& before,
                                         std::size_t thousandths = 0) {
    const std::string id = std::to_string(window);
    std::size_t changed = 0;
    const bool moved = WaitFor([&] {
      const std::string now = X({"xwd", "-silent", "-id", id});
      changed = 0;
      for (std::size_t at = 0; at < now.size() && at < before.size(); ++at) {
        changed += now[at] != before[at] ? 1 : 0;
      }
      return now.size() != before.size() || changed * 1000 > before.size() * thousandths;
    });
    if (!moved) {
      return ::testing::AssertionFailure()
             << "the window changed in " << changed << " of " << before.size() << " bytes";
    }
    return x_.WaitSettled(window);
  }

  // Both selections, as another program's copy leaves them.
  bool Select(const std::string& text) {
    const std::string file = folder_.path() + "/selection";
    testing_support::WriteWholeFile(file, text);
    for (const char* which : {"--primary", "--clipboard"}) {
      Start({"xsel", which, "--input", "--nodetach"}, file);
    }
    return WaitFor([&] { return X({"xsel", "--primary", "--output"}) == text; });
  }

  XSession x_;
  TempFolder folder_;
  std::string output_ = folder_.path() + "/output";
  pid_t terminal_ = -1;
  std::vector<pid_t> children_;
};

// Home, End, the arrows, the keypad's Home and Enter, F1, Alt with a letter,
// keys not bound and a paste, in one Save: the name typed comes back whole
// and in order.
TEST_P(RealTerminalKeys, KeysActInTheSaveDialogAsPressed) {
  if (!testing_support::ProgramOnPath(GetParam().program)) {
    GTEST_SKIP() << GetParam().program << " is not installed (apt-get install "
                 << GetParam().package << ")";
  }
  ASSERT_TRUE(testing_support::ProgramOnPath("xsel")) << "apt-get install xsel";
  ASSERT_TRUE(x_.usable());
  XWindow window = 0;
  ASSERT_TRUE(StartTerminal(window));
  const std::string before = X({"xwd", "-silent", "-id", std::to_string(window)});
  x_.Type("save\r");
  ASSERT_TRUE(WaitChanged(window, before, 20)) << "the dialog did not show";
  ASSERT_TRUE(Select("pp")) << "xsel did not take the selection";
  // The field holds start.bas, selected: Ctrl-U clears it.
  x_.Keys({"ctrl+u", "b", "Home", "a", "End", "c", "Left", "Left", "d", "KP_Home", "e"});
  // Keys the dialog has no use for: nothing of their sequences is typed.
  x_.Keys({"F2", "F10", "F12", "Insert"});
  // F1's help takes the z; Esc closes it, and would cancel the dialog
  // without it. Each waits for the screen, so that however long the Esc is
  // waited on (ESCDELAY), the Alt keys after it come on their own.
  ASSERT_TRUE(x_.WaitSettled(window));
  const std::string field = X({"xwd", "-silent", "-id", std::to_string(window)});
  x_.Keys({"F1", "z"});
  ASSERT_TRUE(WaitChanged(window, field, 20)) << "F1 showed no help";
  const std::string help = X({"xwd", "-silent", "-id", std::to_string(window)});
  x_.Keys({"Escape"});
  ASSERT_TRUE(WaitChanged(window, help, 20)) << "Esc did not close the help";
  // To the list and back; End ends the field's selection.
  x_.Keys({"alt+i", "alt+n", "End", "f"});
  ASSERT_TRUE(x_.WaitSettled(window));
  // The terminal asks for the selection and sends it when it comes: Enter
  // waits for the field to show it.
  const std::string typed = X({"xwd", "-silent", "-id", std::to_string(window)});
  x_.Keys({"shift+Insert"});
  ASSERT_TRUE(WaitChanged(window, typed)) << "nothing was pasted";
  x_.Keys({"KP_Enter"});
  const std::string chosen = "FN = " + folder_.path() + "/eadbcfpp.BAS";
  EXPECT_TRUE(WaitFor([&] { return Output().find(chosen) != std::string::npos; }, 30s))
      << GetParam().program << " (" << ReadWholeFile(folder_.path() + "/term") << "): " << Output()
      << ReadWholeFile(folder_.path() + "/errors");
  x_.Type("quit\r");
  EXPECT_TRUE(testing_support::WaitChild(terminal_, 60s)) << "the terminal did not end";
}

INSTANTIATE_TEST_SUITE_P(Terminals, RealTerminalKeys, ::testing::ValuesIn(kTerminals),
                         [](const ::testing::TestParamInfo<RealTerminal>& param_info) {
                           return std::string(param_info.param.program);
                         });

}  // namespace
