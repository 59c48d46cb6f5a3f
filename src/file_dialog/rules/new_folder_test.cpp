#include "file_dialog/rules/new_folder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "testing/temp_folder.h"

namespace file_dialog {
namespace {

using testing_support::TempFolder;

TEST(NewFolderTest, ChecksTheNameLikeAnyOther) {
  TempFolder t;
  t.File("file");
  t.Folder("folder");
  std::filesystem::create_symlink(t / "gone", t / "broken");
  const std::string folder = t / "";
  const std::size_t limit = folder.size() + 10;
  const std::pair<std::string, std::string> refused[] = {
      {"", "Type a name for the new folder."},
      {"   ", "Type a name for the new folder."},
      {"a/b", "A folder's name cannot hold \"/\"."},
      {".", ". cannot be a folder's name."},
      {" .. ", ".. cannot be a folder's name."},
      {std::string("a\0b", 3), "A name cannot hold a NUL byte."},
      {std::string(256, 'x'), "The name is too long: 256 bytes, room for 255."},
      {"eleven_long", "The path is too long: " + std::to_string(folder.size() + 11) +
                          " bytes, room for " + std::to_string(limit) + "."},
      {"file", "file already exists."},
      {"folder", "folder already exists."},
      {"broken", "broken already exists."},  // a link, even one to nothing
      {"bad\x1b", "bad\\x1b already exists."},
  };
  t.File("bad\x1b");
  for (const auto& [name, message] : refused) {
    EXPECT_EQ(NewFolderRefusal(folder, name, limit).value_or("(none)"), message) << name;
    NewFolder made = MakeNewFolder(folder, name, limit);
    EXPECT_FALSE(made.made()) << name;
    EXPECT_EQ(made.message, message);
  }
  EXPECT_FALSE(std::filesystem::exists(t / "eleven_long"));
}

TEST(NewFolderTest, MakesItWithoutTheBlanksAround) {
  TempFolder t;
  const std::string folder = t / "";
  EXPECT_EQ(NewFolderRefusal(folder, " new ", 0), std::nullopt);
  NewFolder made = MakeNewFolder(folder, " new ", 0);
  ASSERT_TRUE(made.made()) << made.message;
  EXPECT_EQ(made.path, folder + "new/");
  EXPECT_TRUE(std::filesystem::is_directory(t / "new"));
  EXPECT_EQ(MakeNewFolder(folder, "new", 0).message, "new already exists.");
  // A folder of 255 bytes fits, with no path limit.
  EXPECT_TRUE(MakeNewFolder(folder, std::string(255, 'y'), 0).made());
}

// Refused as a user may be, whoever runs the test: root takes nobody's place.
TEST(NewFolderTest, AFolderThatMayNotBeWritten) {
  TempFolder t;
  const std::string folder = t.Folder("locked") + "/";
  chmod(t.path().c_str(), 0755);
  chmod(folder.c_str(), 0555);
  const std::string want = "Cannot make a folder in " + folder + ": permission denied.";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(3);
    }
    NewFolder made = MakeNewFolder(folder, "inside", 0);
    _exit(!made.made() && made.message == want ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "wanted: " << want;
  EXPECT_FALSE(std::filesystem::exists(folder + "inside"));
}

}  // namespace
}  // namespace file_dialog
