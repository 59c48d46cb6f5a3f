// The Windows release as a person gets it: build/win32's zip unpacked into a
// folder of its own, and the .exe in it run once under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/program_banner.h"
#include "testing/program_scenarios.h"
#include "testing/temp_folder.h"
#include "testing/wine_session.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WineReleaseZip, HoldsTheProgramLicenceAndReadmeAndTheProgramRuns) {
  WinePlace place = LoadWinePlace(FILEDLG_WINE_DIR);
  if (!place.skipped.empty()) GTEST_SKIP() << "skipped: Wine suite: " << place.skipped;
  ASSERT_GE(place.display, 0) << "the Wine setup did not finish; see " << place.dir;
  const std::string zip = FILEDLG_WIN32_ZIP;
  ASSERT_TRUE(fs::exists(zip)) << zip << " is missing: cmake --build --preset win32";

  // Under the Wine folder, which the prefix's Z: drive reaches like any other.
  fs::create_directories(place.dir + "/runs");
  TempFolder unpacked(place.dir + "/runs");
  const RunResult unzip = RunHelper({"sh", "-c", "cd \"$1\" && exec \"$2\" -E tar xf \"$3\"",
                                     "unzip", unpacked.path(), FILEDLG_CMAKE, zip},
                                    {}, 60s);
  ASSERT_EQ(unzip.status, 0) << "cmake -E tar xf " << zip << " failed";
  EXPECT_EQ(NamesIn(unpacked.path()),
            (std::vector<std::string>{"LICENSE", "README.md", "filedlg.exe"}));

  const std::string work = unpacked.Folder("work");
  const PathForm form{'\\', WindowsPath(work), WindowsPath(unpacked.path())};
  WineSession session(place, WineRun{unpacked / "filedlg.exe", {}, work});
  session.SendLine("quit");
  EXPECT_EQ(session.WaitExit(), 0);
  const std::string expected = std::string("CD = {W}\r\nP0 = {P}/\r\n\r\n") + kBanner + "\r\n> ";
  EXPECT_TRUE(MatchesExpected(expected, session.Output(), form))
      << "expected:\n"
      << Visible(PlatformText(expected, form)) << "\nactual:\n"
      << Visible(session.Output());
}

}  // namespace
}  // namespace testing_support
