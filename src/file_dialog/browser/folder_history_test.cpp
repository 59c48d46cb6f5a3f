#include "file_dialog/browser/folder_history.h"

#include <gtest/gtest.h>

#include <set>

#include "file_dialog/rules/home_folder.h"

namespace file_dialog {
namespace {

// A dialog that shows folders: each one shown is a visit, as in the dialog.
struct ShownFolders {
  FolderHistory history;
  std::string shown;
  std::set<std::string> gone;  // folders that cannot be shown

  bool Show(const std::string& folder) {
    if (gone.count(folder) != 0) return false;
    shown = folder;
    history.Visit(folder);
    return true;
  }
  bool Back() {
    return history.Back([this](const std::string& folder) { return Show(folder); });
  }
  bool Forward() {
    return history.Forward([this](const std::string& folder) { return Show(folder); });
  }
};

TEST(FolderHistoryTest, BackAndForwardAfterATypedPath) {
  ShownFolders dialog;
  dialog.Show("/a/");
  dialog.Show("/a/b");  // a folder given without its "/" is the same one
  dialog.Show("/a/b/");
  dialog.Show("/c/");
  struct Step {
    const char* action;  // "back", "forward", or a folder typed
    bool moved;
    const char* shown;
    bool can_back, can_forward;
  };
  const Step steps[] = {
      {"back", true, "/a/b/", true, true},
      {"back", true, "/a/", false, true},
      {"back", false, "/a/", false, true},
      {"forward", true, "/a/b/", true, true},
      // A typed path drops what was ahead, as in a browser.
      {"/d/", true, "/d/", true, false},
      {"forward", false, "/d/", true, false},
      {"back", true, "/a/b/", true, true},
      {"back", true, "/a/", false, true},
      {"forward", true, "/a/b/", true, true},
      {"forward", true, "/d/", true, false},
  };
  for (const Step& step : steps) {
    std::string action = step.action;
    bool moved = action == "back"      ? dialog.Back()
                 : action == "forward" ? dialog.Forward()
                                       : dialog.Show(action);
    EXPECT_EQ(moved, step.moved) << action;
    EXPECT_EQ(dialog.shown, step.shown) << action;
    EXPECT_EQ(dialog.history.can_go_back(), step.can_back) << action;
    EXPECT_EQ(dialog.history.can_go_forward(), step.can_forward) << action;
  }
}

TEST(FolderHistoryTest, AFolderThatCannotBeShownIsNoStep) {
  ShownFolders dialog;
  dialog.Show("/a/");
  dialog.Show("/b/");
  dialog.Show("/c/");
  dialog.gone.insert("/b/");
  EXPECT_FALSE(dialog.Back());
  EXPECT_EQ(dialog.shown, "/c/");
  EXPECT_TRUE(dialog.history.can_go_back());
  dialog.gone.clear();
  EXPECT_TRUE(dialog.Back());
  EXPECT_EQ(dialog.shown, "/b/");
  EXPECT_TRUE(dialog.history.can_go_forward());
}

TEST(FolderHistoryTest, KeepsTheLatestFolders) {
  ShownFolders dialog;
  for (int i = 0; i < 150; ++i) dialog.Show("/f" + std::to_string(i) + "/");
  int steps = 0;
  while (dialog.Back()) ++steps;
  EXPECT_EQ(steps, static_cast<int>(FolderHistory::kLimit) - 1);
  EXPECT_EQ(dialog.shown, "/f50/");
}

TEST(LookInTest, ParentsThenOtherPlacesEachOnce) {
  EarlierFolders earlier;
  earlier.Add("/srv/x/old.bas");
  earlier.Add("/home/ann/prog.bas");
  earlier.Add("/srv/x/new.bas");  // the latest first, once
  EXPECT_EQ(earlier.folders(), (std::vector<std::string>{"/srv/x/", "/home/ann/"}));

  const std::vector<UserPlace> user = {
      {"/home/ann/Documents/", "Documents"}, {"/tmp/", "scratch"}, {"/home/", "homes"}};
  std::vector<LookInPlace> places =
      LookInPlaces("/home/ann/basic/", "/home/ann", user, "/tmp/", earlier);
  using Kind = LookInPlace::Kind;
  const std::vector<std::tuple<std::string, Kind, std::size_t>> expected = {
      {"/", Kind::Parent, 0},
      {"/home/", Kind::Parent, 1},
      {"/home/ann/", Kind::Parent, 2},
      {"/home/ann/basic/", Kind::Shown, 3},
      {"/home/ann/Documents/", Kind::User, 0},
      {"/tmp/", Kind::User, 0},
      {"/srv/x/", Kind::Earlier, 0},
  };
  ASSERT_EQ(places.size(), expected.size());
  for (std::size_t i = 0; i < places.size(); ++i) {
    EXPECT_EQ(places[i].folder, std::get<0>(expected[i]));
    EXPECT_EQ(places[i].kind, std::get<1>(expected[i])) << places[i].folder;
    EXPECT_EQ(places[i].depth, std::get<2>(expected[i])) << places[i].folder;
  }
  EXPECT_EQ(places[5].label, "scratch");

  places = LookInPlaces("/", "", {}, "/", EarlierFolders());
  ASSERT_EQ(places.size(), 1u);
  EXPECT_EQ(places[0].kind, Kind::Shown);
}

TEST(LookInTest, KeepsTheLatestEarlierFolders) {
  EarlierFolders earlier;
  for (int i = 0; i < 30; ++i) earlier.Add("/f" + std::to_string(i) + "/x");
  ASSERT_EQ(earlier.folders().size(), EarlierFolders::kLimit);
  EXPECT_EQ(earlier.folders().front(), "/f29/");
}

TEST(HomeFolderTest, TildeAsAShellHasIt) {
  const std::optional<std::string> home = "/home/ann";
  const std::pair<const char*, const char*> cases[] = {
      {"~", "/home/ann"},
      {"~/", "/home/ann/"},
      {"~/x.bas", "/home/ann/x.bas"},
      {"~/a/../b", "/home/ann/a/../b"},
      {"~ann/x", "~ann/x"},
      {"a~", "a~"},
      {"~~", "~~"},
      {"", ""},
      {"/abs/~/x", "/abs/~/x"},
  };
  for (const auto& [typed, expanded] : cases) EXPECT_EQ(ExpandHome(typed, home), expanded);
  EXPECT_EQ(ExpandHome("~/x", std::string("/")), "/x");
  EXPECT_EQ(ExpandHome("~/x", std::nullopt), "~/x");
}

TEST(HomeFolderTest, FromHomeOrTheUserDatabase) {
  std::optional<std::string> database = HomeFolder(nullptr);
  ASSERT_TRUE(database.has_value());  // the test's user has one
  EXPECT_EQ(HomeFolder("/home/ann"), "/home/ann");
  EXPECT_EQ(HomeFolder(""), database);
  EXPECT_EQ(HomeFolder("relative/home"), database);

  // And from the environment, HOME unset.
  const char* saved = std::getenv("HOME");
  std::string kept = saved != nullptr ? saved : "";
  unsetenv("HOME");
  EXPECT_EQ(HomeFolder(), database);
  setenv("HOME", "/elsewhere", 1);
  EXPECT_EQ(HomeFolder(), "/elsewhere");
  if (saved != nullptr) {
    setenv("HOME", kept.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

}  // namespace
}  // namespace file_dialog
