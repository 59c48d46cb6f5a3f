#include "console/startup_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "dialogs/dialog_request.h"
#include "testing/fake_console.h"

namespace console {
namespace {

namespace fs = std::filesystem;
using testing_support::FakeConsole;

// Runs each case in a fresh temporary folder as the current directory.
class StartupReportTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    char pattern[] = "/tmp/filedlg-startup-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::current_path(dir_);
    std::memset(FileNameBuffer, 0, sizeof FileNameBuffer);
    std::memset(InitialDirBuffer, 0, sizeof InitialDirBuffer);
  }
  void TearDown() override {
    fs::current_path(saved_);
    fs::remove_all(dir_);
  }

  std::string Report(const std::vector<std::string>& arguments) {
    FakeConsole console;
    platform::ConsoleStreams streams(console);
    EXPECT_TRUE(ReportStartup(streams, arguments));
    return console.output;
  }

  fs::path saved_;
  std::string dir_;
};

TEST_F(StartupReportTest, WithoutArgumentTheProgramsFolderIsTheStart) {
  std::string program = fs::read_symlink("/proc/self/exe").string();
  std::string folder = program.substr(0, program.rfind('/') + 1);
  EXPECT_EQ(Report({}), "CD = " + dir_ + "\r\nP0 = " + folder + "\r\n\r\n");
  EXPECT_STREQ(InitialDirBuffer, folder.c_str());
  EXPECT_STREQ(FileNameBuffer, "");
}

TEST_F(StartupReportTest, ArgumentGivesFolderAndName) {
  const std::string parent = fs::path(dir_).parent_path().string();
  const struct {
    std::vector<std::string> arguments;
    std::string folder, name;
  } cases[] = {
      {{"test.bas"}, dir_ + "/", "test.bas"},
      {{"../x.bas"}, parent + "/", "x.bas"},
      {{"sub/../y.txt"}, dir_ + "/", "y.txt"},
      {{"sub/"}, dir_ + "/sub/", ""},
      {{"my file.bas"}, dir_ + "/", "my file.bas"},
      {{"/abs/dir/z.bas"}, "/abs/dir/", "z.bas"},
      {{"first.bas", "second.bas", "third"}, dir_ + "/", "first.bas"},
      // Not there: seeded all the same.
      {{"no/such/dir/f"}, dir_ + "/no/such/dir/", "f"},
      // Cannot be resolved: nothing after either label.
      {{""}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    EXPECT_EQ(Report(c.arguments),
              "CD = " + dir_ + "\r\nP1 = " + c.folder + "\r\nFN = " + c.name + "\r\n\r\n");
    EXPECT_EQ(std::string(InitialDirBuffer), c.folder);
    EXPECT_EQ(std::string(FileNameBuffer), c.name);
  }
}

TEST_F(StartupReportTest, PathsThatDoNotFitAreTreatedAsUnresolved) {
  const std::string fits = "/" + std::string(250, 'a') + "/" + std::string(7, 'b');  // 259
  const std::string too_long = fits + "c";                                           // 260
  EXPECT_EQ(Report({fits}), "CD = " + dir_ + "\r\nP1 = /" + std::string(250, 'a') +
                                "/\r\nFN = " + std::string(7, 'b') + "\r\n\r\n");
  EXPECT_EQ(Report({too_long}), "CD = " + dir_ + "\r\nP1 = \r\nFN = \r\n\r\n");
  EXPECT_STREQ(InitialDirBuffer, "");
  EXPECT_STREQ(FileNameBuffer, "");
}

TEST_F(StartupReportTest, LongCurrentDirectoryIsPrintedInFull) {
  std::string deep = dir_;
  for (int i = 0; i < 6; ++i) {
    deep += "/" + std::string(60, static_cast<char>('a' + i));
    ASSERT_TRUE(fs::create_directory(deep));
  }
  fs::current_path(deep);
  ASSERT_GT(deep.size(), 300u);
  EXPECT_EQ(Report({"x.bas"}), "CD = " + deep + "\r\nP1 = \r\nFN = \r\n\r\n");
}

TEST_F(StartupReportTest, FailedWriteStops) {
  FakeConsole console;
  console.FailWrite(2, 5);
  platform::ConsoleStreams streams(console);
  EXPECT_FALSE(ReportStartup(streams, {"a.bas"}));
  EXPECT_EQ(console.output, "CD = " + dir_ + "\r\n");
}

}  // namespace
}  // namespace console
