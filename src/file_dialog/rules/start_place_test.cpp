#include "file_dialog/rules/start_place.h"

#include <gtest/gtest.h>

namespace file_dialog {
namespace {

TEST(StartPlaceTest, TheNamesFolderThenTheStartFolderThenTheCurrentOne) {
  const std::string cwd = "/home/ann/";
  const struct {
    std::string name, start;
    std::vector<std::string> folders;
    std::string shown;
  } cases[] = {
      {"", "", {cwd, "/"}, ""},
      {"prog.bas", "/basic", {"/basic", cwd, "/"}, "prog.bas"},
      {"sub/x.bas", "/basic", {"/home/ann/sub/", "/basic", cwd, "/"}, "x.bas"},
      {"/abs/../y.bas", "", {"/", cwd, "/"}, "y.bas"},
      {"x.bas", "rel/", {"/home/ann/rel/", cwd, "/"}, "x.bas"},
      {"sub/", "", {"/home/ann/sub/", cwd, "/"}, ""},
  };
  for (const auto& c : cases) {
    const StartPlace place = FindStartPlace(c.name, c.start, cwd);
    EXPECT_EQ(place.folders, c.folders) << c.name << " | " << c.start;
    EXPECT_EQ(place.name, c.shown) << c.name << " | " << c.start;
  }
}

}  // namespace
}  // namespace file_dialog
