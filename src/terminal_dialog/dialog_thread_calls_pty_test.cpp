// The dialog's own thread makes no call on the disk while it is up: every
// look-up a key brings about goes elsewhere. Seen from outside, with strace
// following every thread, over a run that uses each key that looks at the
// disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/dialog_waits.h"
#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/temp_folder.h"

namespace {

using testing_support::PtyKey;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::TempFolder;

constexpr const char* kStrace = "/usr/bin/strace";

// Calls that name a path, or read a folder.
const std::set<std::string> kDiskCalls = {
    "open",    "openat",     "openat2",    "stat",   "lstat",     "newfstatat", "fstatat64",
    "statx",   "readlink",   "readlinkat", "access", "faccessat", "faccessat2", "mkdir",
    "mkdirat", "getdents64", "statfs",     "chdir",  "getxattr",  "lgetxattr",  "utimensat"};

struct Call {
  std::string name, rest;
};

// The calls of thread tid from its first wait on the terminal (the dialog
// is drawn and reading keys) to the end of the run: what the last key
// brings about comes after the last wait.
std::vector<Call> DialogThreadCalls(const std::string& log, std::string& tid) {
  std::ifstream in(log);
  std::vector<Call> calls;
  // A call another thread broke into comes as "<unfinished ...>" with its
  // arguments, then "<... name resumed>" with its result: the first tells.
  const std::regex line_shape(R"(^(\d+) +([a-z0-9_]+)(.*)$)");
  std::string line;
  std::size_t first_wait = std::string::npos;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, line_shape)) continue;
    if (tid.empty() && m[2] == "execve") tid = m[1];
    if (m[1] != tid) continue;
    if (m[2] == "ppoll" && first_wait == std::string::npos) first_wait = calls.size();
    calls.push_back({m[2], m[3]});
  }
  if (first_wait == std::string::npos) return {};
  return {calls.begin() + static_cast<std::ptrdiff_t>(first_wait), calls.end()};
}

// Not the disk a person names: what a dialog starts with (the terminal and
// its description), the process's own table of mounts, the
// system's time zone (dates are shown in local time), the user database (the
// owner's name of an entry, the home folder) with the look at "/" the C
// library makes to see whether it was moved to another root, and a call on
// a descriptor it holds (an empty path).
bool OwnCall(const Call& call) {
  for (const char* own : {"\"/dev/tty\"", "terminfo", "\"/proc/self/", "\"/etc/localtime\"",
                          "\"/usr/share/zoneinfo/", "\"/etc/nsswitch.conf\"", "\"/etc/passwd\"",
                          "\"/etc/group\"", "(AT_FDCWD, \"/\", {", "\"\", "}) {
    if (call.rest.find(own) != std::string::npos) return true;
  }
  return false;
}

TEST(DialogThread, MakesNoCallOnTheDiskWhileTheDialogIsUp) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed (Debian: strace)";
  // A container may refuse ptrace to root too.
  if (std::system("/usr/bin/strace -f -qq -o /dev/null /bin/true 2>/dev/null") != 0) {
    GTEST_SKIP() << "strace cannot trace here";
  }
  TempFolder folder;
  folder.Folder("sub");
  folder.File("sub/inner.bas");
  for (int i = 0; i < 300; ++i) folder.File("file" + std::to_string(i) + ".bas");
  folder.File("notes.txt");
  // A home whose user folders and bookmarks Look in reads.
  folder.Folder("home/.config/gtk-3.0");
  folder.Folder("home/Documents");
  folder.File("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
  folder.File("home/.config/gtk-3.0/bookmarks", "file://" + folder.path() + "/sub Marked\n");
  const std::string log = folder.path() + "/../strace-" + std::to_string(getpid()) + ".log";

  PtyOptions options;
  options.program = kStrace;
  options.arguments = {"-f", "-qq", "-o", log, FILEDLG_EXE, folder.path() + "/"};
  options.directory = folder.path();
  options.environment.push_back("HOME=" + folder.path() + "/home");
  options.rows = 30;
  options.cols = 120;
  PtySession pty(options);
  ASSERT_TRUE(pty.WaitForText(testing_support::kBanner, std::chrono::seconds(60)));
  pty.Type("load\r");
  ASSERT_TRUE(testing_support::WaitForDialogRead(pty, std::chrono::seconds(60)));
  // Each key that looks at the disk: rows and their details, the orders,
  // reading again, completion in another folder, a typed name.
  pty.Alt('d');
  pty.Press(PtyKey::Down);
  pty.Press(PtyKey::End);
  pty.Alt('2');
  ASSERT_TRUE(pty.WaitForText("By size", std::chrono::seconds(60)));
  pty.Alt('3');
  ASSERT_TRUE(pty.WaitForText("By date", std::chrono::seconds(60)));
  pty.Ctrl('l');  // read again
  pty.Alt('l');   // the places, the user's folders and bookmarks among them
  ASSERT_TRUE(pty.WaitForText("Marked", std::chrono::seconds(60)));
  pty.Press(PtyKey::Escape);
  ASSERT_TRUE(pty.WaitForNoText("Marked", std::chrono::seconds(60)));
  pty.Alt('n');
  pty.Type("sub/in");
  pty.Press(PtyKey::Tab);
  ASSERT_TRUE(pty.WaitForText("sub/inner.bas", std::chrono::seconds(60)));
  pty.Type("\r");
  ASSERT_TRUE(
      pty.WaitForText("FN = " + folder.path() + "/sub/inner.bas", std::chrono::seconds(60)));
  // Save As: a new folder, and a name that is there, replaced.
  pty.Type("save\r");
  ASSERT_TRUE(testing_support::WaitForDialogRead(pty, std::chrono::seconds(60)));
  pty.Press(PtyKey::F7);
  ASSERT_TRUE(pty.WaitForText("New folder in", std::chrono::seconds(60)));
  pty.Type("made\r");
  ASSERT_TRUE(pty.WaitForText("made/", std::chrono::seconds(60)));
  pty.Alt('n');
  pty.Ctrl('u');
  pty.Type(folder.path() + "/notes.txt\r");
  ASSERT_TRUE(pty.WaitForText("replace it?", std::chrono::seconds(60)));
  pty.Type("y");
  ASSERT_TRUE(pty.WaitForText("FN = " + folder.path() + "/notes.txt", std::chrono::seconds(60)));
  pty.Type("quit\r");
  testing_support::ExitStatus status;
  ASSERT_TRUE(pty.WaitForExit(status, std::chrono::seconds(60)));

  std::string tid;
  const std::vector<Call> calls = DialogThreadCalls(log, tid);
  ASSERT_FALSE(tid.empty()) << "no execve of the program in " << log;
  ASSERT_FALSE(calls.empty()) << "the dialog's thread never waited in ppoll";
  std::ostringstream found;
  for (const Call& call : calls) {
    if (kDiskCalls.count(call.name) != 0 && !OwnCall(call)) {
      found << call.name << call.rest << "\n";
    }
  }
  EXPECT_EQ(found.str(), "") << "calls on the disk from the dialog's thread (" << tid << ")";
  std::remove(log.c_str());
}

}  // namespace
