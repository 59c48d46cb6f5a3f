// Folders that change under the dialog while it is up, and folders and names
// at the limits: the dialog stays usable and says what happened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "testing/dialog_waits.h"
#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/sanitizers.h"
#include "testing/temp_folder.h"

namespace {

using testing_support::ExitStatus;
using testing_support::PtyKey;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::StreamKind;
using testing_support::TempFolder;

using testing_support::kBanner;

// Permissions do not stop root: the program then runs as nobody.
constexpr int kNobody = 65534;

class FolderFaults : public ::testing::Test {
 protected:
  // Opens the Open dialog on the folder of start (a path under folder).
  void OpenOn(const std::string& start, PtyOptions options = {}) {
    options.directory = folder.path();
    options.arguments = {start};
    const bool piped = options.output == StreamKind::Pipe;
    pty = std::make_unique<PtySession>(std::move(options));
    ASSERT_TRUE(piped ? pty->WaitForOutput(kBanner) : pty->WaitForText(kBanner));
    pty->Type("load\r");
    ASSERT_TRUE(testing_support::WaitForDialogRead(*pty));
  }

  std::string In(const std::string& name) const { return folder.path() + "/" + name; }
  std::string LookIn(const std::string& name) const { return " Look in: " + In(name); }

  void Confirm(const std::string& name, const std::string& path) {
    pty->Ctrl('u');
    pty->Type(name + "\r");
    ASSERT_TRUE(pty->WaitForText("FN = " + path));
  }

  TempFolder folder;
  std::unique_ptr<PtySession> pty;
};

TEST_F(FolderFaults, AShownFolderMadeUnreadableKeepsItsListAndSaysSo) {
  const std::string shown = folder.Folder("shown");
  folder.File("shown/alpha.bas");
  folder.File("shown/beta.bas");
  std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
  std::filesystem::permissions(shown, std::filesystem::perms::all);
  PtyOptions options;
  if (geteuid() == 0) options.user = kNobody;
  OpenOn(shown + "/alpha.bas", options);
  ASSERT_TRUE(pty->WaitForText("beta.bas"));

  ASSERT_EQ(chmod(shown.c_str(), 0), 0);
  pty->Ctrl('l');  // read the folder again
  EXPECT_TRUE(pty->WaitForText("Permission denied"));
  EXPECT_EQ(pty->Row(1), LookIn("shown/"));
  EXPECT_TRUE(pty->WaitForText("beta.bas")) << "the list stays";
  pty->Ctrl('u');
  pty->Type("beta.bas\r");
  ASSERT_TRUE(pty->WaitUntil([&] { return pty->Find("beta.bas:").has_value(); }, "a refusal"));

  ASSERT_EQ(chmod(shown.c_str(), 0755), 0);
  pty->Press(PtyKey::Enter);
  pty->Ctrl('l');
  EXPECT_TRUE(pty->WaitForNoText("Permission denied"));
  Confirm("beta.bas", shown + "/beta.bas");
}

TEST_F(FolderFaults, AFolderRemovedWhileShownIsLeftForTheNearestParent) {
  for (int run = 1; run <= 10; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    for (int i = 0; i < 300; ++i) folder.File("sub/deeper/f" + std::to_string(i) + ".bas");
    folder.File("sub/other.bas");
    folder.File("top.bas");
    OpenOn(In("sub/deeper/f1.bas"));
    ASSERT_TRUE(pty->WaitUntil([&] { return pty->Row(1) == LookIn("sub/deeper/"); }, "deeper"));
    usleep(static_cast<useconds_t>(run * 97 * 1000 % 1000000));
    std::filesystem::remove_all(In("sub"));
    ASSERT_TRUE(pty->WaitUntil([&] { return pty->Row(1) == LookIn(""); }, "the parent"));
    EXPECT_TRUE(pty->WaitForText("no longer exists"));
    EXPECT_TRUE(pty->WaitForText("top.bas"));
    Confirm("top.bas", In("top.bas"));
    pty.reset();
  }
}

// Many names, made with bare open calls; each ends in tail.
void MakeFiles(const std::string& folder, int count, const std::string& tail = ".bas") {
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/n%07d", i);
    const int fd = open((folder + name + tail).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << name;
    close(fd);
  }
}

// Only for waiting: reading and sorting a million names under the sanitizers
// on a busy machine.
constexpr std::chrono::seconds kBigFolderDeadline{90};

TEST_F(FolderFaults, AMillionNamesShowTheirFirstAndLastScreensAndKeysStillAnswer) {
  // In memory where possible: on disk, making and removing them takes half a minute.
  constexpr int kNames = 1000000;
  // Empty files: their names and inodes are the room they take.
  TempFolder scratch(testing_support::FastScratchParent(kNames, kNames * 512ULL));
  const std::string big = scratch.Folder("big");
  MakeFiles(big, kNames);
  OpenOn(big + "/n0000000.bas");
  ASSERT_TRUE(pty->WaitForText("n0000001.bas", kBigFolderDeadline));
  pty->Alt('i');
  pty->Press(PtyKey::End);
  ASSERT_TRUE(pty->WaitForText("n0999999.bas", kBigFolderDeadline));
  EXPECT_TRUE(pty->WaitForText("n0999990.bas"));
  pty->Press(PtyKey::Up);
  ASSERT_TRUE(pty->WaitForText("[n0999998.bas"));
  pty->Press(PtyKey::PageUp);
  pty->Press(PtyKey::Home);
  ASSERT_TRUE(pty->WaitForText("n0000000.bas"));
  pty->Press(PtyKey::End);
  pty->Press(PtyKey::Up);
  pty->Press(PtyKey::Enter);
  EXPECT_TRUE(pty->WaitForText("FN = " + big + "/n0999998.bas", kBigFolderDeadline));
}

// Far more names than the program may hold: it says so, lets their memory
// go, and the dialog goes on.
TEST_F(FolderFaults, AFolderTooBigForTheMemoryThereIsIsSaidSoAndTheDialogGoesOn) {
  if (testing_support::kAddressSanitizer) GTEST_SKIP() << "the sanitizer's memory counts too";
  constexpr int kNames = 200000;
  TempFolder scratch(testing_support::FastScratchParent(kNames, kNames * 1024ULL));
  const std::string big = scratch.Folder("big");
  // Names of 200 bytes: 40 MB of them against a limit of 24 MB.
  MakeFiles(big, kNames, std::string(190, 'x'));
  folder.File("small.bas");
  PtyOptions options;
  options.cols = 200;
  options.data_bytes = std::size_t{24} << 20;
  OpenOn(In("small.bas"), options);
  pty->Ctrl('u');
  pty->Type(big + "/\r");
  ASSERT_TRUE(
      pty->WaitForText("too many names to list in the memory there is.", kBigFolderDeadline));
  EXPECT_TRUE(pty->WaitForText(" Look in: " + big + "/"));
  Confirm(In("small.bas"), In("small.bas"));
  pty->Type("quit\r");
  ExitStatus status;
  ASSERT_TRUE(pty->WaitForExit(status));
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
}

// What the program printed for a path, read whole from its stdout pipe.
PtyOptions Piped() {
  PtyOptions options;
  options.output = StreamKind::Pipe;
  return options;
}

// The longest name a folder holds. Only in /tmp does its full path fit the
// buffer (5 + 255 bytes); deeper down the dialog refuses it.
TEST_F(FolderFaults, ANameOf255BytesIsShownShortenedAndReturnedWhole) {
  const std::string tag = "filedlg-" + std::to_string(getpid()) + "-";
  const std::string name = tag + std::string(255 - tag.size() - 4, 'x') + ".bas";
  const std::string top = "/tmp/" + name;
  const int fd = open(top.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << top;
  close(fd);
  struct Unlink {
    std::string path;
    ~Unlink() { unlink(path.c_str()); }
  } remove_after{top};
  const std::string deep = folder.File(name);
  folder.File("a.bas");
  OpenOn(In("a.bas"), Piped());
  // Cut in the middle: both ends, the extension among them, stay in sight.
  ASSERT_TRUE(pty->WaitForText(tag + "xxxx"));
  const std::string row = pty->Row(pty->Find(tag)->first);
  EXPECT_NE(row.find("xxxx\xE2\x80\xA6xxxx"), std::string::npos) << row;
  EXPECT_NE(row.find("xxxxxxxx.bas "), std::string::npos) << row;
  pty->Alt('i');
  pty->Press(PtyKey::End);
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("The path is too long"));
  pty->Press(PtyKey::Enter);
  pty->Alt('n');
  pty->Ctrl('u');
  pty->Type(top + "\r");
  ASSERT_TRUE(pty->WaitForOutput("FN = " + top + "\r\n"));
  EXPECT_EQ(pty->Output().find(deep), std::string::npos);
}

// The buffer holds 260 bytes and the NUL.
TEST_F(FolderFaults, APathThatFillsTheBufferIsReturnedAndOneByteMoreIsRefused) {
  const std::string deep = folder.Folder(std::string(200, 'd'));
  const std::size_t room = 260 - deep.size() - 1;
  ASSERT_GT(room, 5u) << "a shorter temporary folder is needed";
  const std::string fits =
      folder.File(std::string(200, 'd') + "/" + std::string(room - 4, 'p') + ".bas");
  const std::string over =
      folder.File(std::string(200, 'd') + "/" + std::string(room - 3, 'p') + ".bas");
  ASSERT_EQ(fits.size(), 260u);
  ASSERT_EQ(over.size(), 261u);
  OpenOn(deep + "/", Piped());
  pty->Ctrl('u');
  pty->Type(over.substr(deep.size() + 1) + "\r");
  ASSERT_TRUE(pty->WaitForText("The path is too long"));
  EXPECT_TRUE(testing_support::WaitForDialogRead(*pty)) << "the dialog stays";
  pty->Press(PtyKey::Enter);  // the message goes
  ASSERT_TRUE(pty->WaitForNoText("The path is too long"));
  pty->Ctrl('u');
  pty->Type(fits.substr(deep.size() + 1) + "\r");
  ASSERT_TRUE(pty->WaitForOutput("FN = " + fits + "\r\n"));
  EXPECT_EQ(pty->Output().find("FN = " + over), std::string::npos);
}

}  // namespace
