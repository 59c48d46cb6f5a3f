#include "file_dialog/listing/entry_details.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "testing/temp_folder.h"

namespace file_dialog {
namespace {

using testing_support::TempFolder;

class FolderFd {
 public:
  explicit FolderFd(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_DIRECTORY)) {}
  ~FolderFd() { close(fd_); }
  int get() const { return fd_; }

 private:
  int fd_;
};

void WriteFile(const std::string& path, std::size_t bytes, std::int64_t modified_s) {
  std::ofstream(path) << std::string(bytes, 'x');
  struct timespec times[2] = {{modified_s, 0}, {modified_s, 250}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A socket entry, left in the folder after its descriptor is closed.
void MakeSocket(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

TEST(EntryDetailsTest, EachKindWithItsSizeAndTime) {
  TempFolder t;
  WriteFile(t / "prog.bas", 1234, 1700000000);
  WriteFile(t / "run.sh", 10, 1600000000);
  chmod((t / "run.sh").c_str(), 0754);
  t.Folder("sub");
  std::filesystem::create_symlink(t / "sub", t / "to_sub");
  std::filesystem::create_symlink("prog.bas", t / "to_prog");
  std::filesystem::create_symlink(t / "gone", t / "broken");
  ASSERT_EQ(mkfifo((t / "pipe").c_str(), 0644), 0);
  MakeSocket(t / "sock");
  const std::string odd_name = "a\x1b[31m\n\xff";
  WriteFile(t / odd_name, 3, 1700000000);

  struct Case {
    std::string name;
    EntryKind kind;
    std::uint64_t size;
    std::int64_t modified_ns;  // -1: not checked
  };
  const Case cases[] = {
      {"prog.bas", EntryKind::File, 1234, 1'700'000'000'000'000'250},
      {"run.sh", EntryKind::Executable, 10, 1'600'000'000'000'000'250},
      {"sub", EntryKind::Folder, 0, -1},
      {"to_sub", EntryKind::LinkToFolder, 0, -1},
      // A link shows what it points to.
      {"to_prog", EntryKind::LinkToFile, 1234, 1'700'000'000'000'000'250},
      {"broken", EntryKind::BrokenLink, 0, -1},
      {"pipe", EntryKind::Fifo, 0, -1},
      {"sock", EntryKind::Socket, 0, -1},
      {odd_name, EntryKind::File, 3, -1},
      {"missing", EntryKind::Unknown, 0, 0},
      {std::string(NAME_MAX + 1, 'n'), EntryKind::Unknown, 0, 0},
      {"", EntryKind::Unknown, 0, 0},
  };
  FolderFd folder(t.path());
  for (const Case& c : cases) {
    EntryDetails got = LookUpEntry(folder.get(), c.name);
    EXPECT_EQ(got.kind, c.kind) << c.name;
    if (KindHasSize(c.kind) || c.kind == EntryKind::Unknown) {
      EXPECT_EQ(got.size, c.size) << c.name;
    }
    if (c.modified_ns >= 0) {
      EXPECT_EQ(got.modified_ns, c.modified_ns) << c.name;
    }
  }
  FolderFd dev("/dev");
  EXPECT_EQ(LookUpEntry(dev.get(), "null").kind, EntryKind::Device);
}

TEST(EntryDetailsTest, FullDetailsOfFileLinkAndDevice) {
  TempFolder t;
  WriteFile(t / "prog.bas", 5, 1700000000);
  chmod((t / "prog.bas").c_str(), 0640);
  std::filesystem::create_symlink("prog.bas", t / "to_prog");
  std::filesystem::create_symlink("../nowhere/x", t / "broken");
  FolderFd folder(t.path());

  FullDetails file = LookUpFullDetails(folder.get(), "prog.bas");
  EXPECT_EQ(file.entry.size, 5u);
  EXPECT_EQ(file.mode & 07777, 0640u);
  EXPECT_TRUE(S_ISREG(file.mode));
  const passwd* me = getpwuid(getuid());
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(file.owner, me->pw_name);
  EXPECT_FALSE(file.group.empty());
  EXPECT_EQ(file.link_target, "");

  FullDetails link = LookUpFullDetails(folder.get(), "to_prog");
  EXPECT_EQ(link.entry.kind, EntryKind::LinkToFile);
  EXPECT_EQ(link.link_target, "prog.bas");
  EXPECT_EQ(link.mode & 07777, 0640u);  // the target's

  FullDetails broken = LookUpFullDetails(folder.get(), "broken");
  EXPECT_EQ(broken.entry.kind, EntryKind::BrokenLink);
  EXPECT_EQ(broken.link_target, "../nowhere/x");
  EXPECT_TRUE(S_ISLNK(broken.mode));

  FolderFd dev("/dev");
  FullDetails null_device = LookUpFullDetails(dev.get(), "null");
  EXPECT_EQ(null_device.device_major, 1u);
  EXPECT_EQ(null_device.device_minor, 3u);

  FullDetails missing = LookUpFullDetails(folder.get(), "missing");
  EXPECT_EQ(missing.entry.kind, EntryKind::Unknown);
  EXPECT_EQ(missing.error, ENOENT);
  EXPECT_EQ(file.error, 0);
}

TEST(DetailsCacheTest, LooksUpOnlyWhatIsAskedForAndOnlyOnce) {
  TempFolder t;
  WriteFile(t / "a", 1, 1700000000);
  WriteFile(t / "b", 2, 1700000000);
  DetailsCache cache;
  ASSERT_EQ(cache.Reset(t.path(), 1000000), 0);
  EXPECT_EQ(cache.looked_up(), 0u);
  EXPECT_EQ(cache.Get(7, "a").size, 1u);
  EXPECT_EQ(cache.looked_up(), 1u);
  // Asked again, the entry is not read again: it still has its old size.
  WriteFile(t / "a", 50, 1700000000);
  EXPECT_EQ(cache.Get(7, "a").size, 1u);
  EXPECT_EQ(cache.Get(999999, "b").size, 2u);
  EXPECT_EQ(cache.looked_up(), 2u);
  EXPECT_EQ(cache.Get(1000000, "b").kind, EntryKind::Unknown);  // past the listing
  cache.Grow(1000001);                                          // more of the folder listed
  EXPECT_EQ(cache.Get(1000000, "b").size, 2u);

  // Reading the folder again starts over.
  ASSERT_EQ(cache.Reset(t.path(), 2), 0);
  EXPECT_EQ(cache.looked_up(), 0u);
  EXPECT_EQ(cache.Get(0, "a").size, 50u);

  // The folder is held, not its path: renamed meanwhile, it is still found.
  t.Folder("sub");
  WriteFile(t / "sub/x", 4, 1700000000);
  ASSERT_EQ(cache.Reset(t / "sub/", 1), 0);
  std::filesystem::rename(t / "sub", t / "moved");
  EXPECT_EQ(cache.Get(0, "x").size, 4u);

  EXPECT_EQ(cache.Reset(t / "none/", 2), ENOENT);
  EXPECT_EQ(cache.Get(0, "a").kind, EntryKind::Unknown);
}

}  // namespace
}  // namespace file_dialog
