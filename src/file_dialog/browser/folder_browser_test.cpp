#include "file_dialog/browser/folder_browser.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "file_dialog/rules/name_resolution.h"
#include "platform/current_directory.h"
#include "testing/program_request.h"
#include "testing/temp_folder.h"

namespace file_dialog {
namespace {

using testing_support::TempFolder;

using Kind = SubmitOutcome::Kind;

constexpr std::size_t kBasic = 0, kText = 1, kAll = 2;

// A request with the program's types and rules.
struct Request {
  explicit Request(std::string_view file = "", std::string_view dir = "")
      : request(testing_support::ProgramRequest(DialogKind::Open, dir, file)) {}
  void SetInitialDir(std::string_view dir) { request.start_folder = dir; }
  FolderBrowser Model(DialogKind kind) {
    const FileDialogRequest rules = testing_support::ProgramRequest(kind);
    request.kind = kind;
    request.must_exist = rules.must_exist;
    request.ask_before_replacing = rules.ask_before_replacing;
    return FolderBrowser(request);
  }
  FileDialogRequest request;
};

std::vector<std::string> Rows(const FolderBrowser& model) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < model.row_count(); ++i) rows.emplace_back(model.row(i).name);
  return rows;
}

TEST(DialogTypeTest, AChosenTypeIsTheFilterAndOneOutOfRangeIsIgnored) {
  Request request;
  FolderBrowser model = request.Model(DialogKind::Open);
  model.SetFilterIndex(kText);
  EXPECT_EQ(model.active_patterns(), "*.TXT");
  model.SetFilterIndex(7);  // no such type
  EXPECT_EQ(model.filter_index(), kText);
  EXPECT_EQ(model.active_patterns(), "*.TXT");
}

TEST(DialogStartTest, StartsWhereTheRequestSays) {
  TempFolder t;
  t.Folder("sub");
  const std::string cwd = platform::CurrentDirectory() + "/";
  const struct {
    std::string file, dir, folder, field;
  } cases[] = {
      {t / "sub/prog.bas", "", t / "sub/", "prog.bas"},
      {t / "sub/", t / "", t / "sub/", ""},
      {t / "sub/./../sub/x", "", t / "sub/", "x"},
      {t / "missing/prog.bas", t / "", t / "", "prog.bas"},
      {"prog.bas", t / "sub", t / "sub/", "prog.bas"},
      {"", t / "missing", cwd, ""},
      {"", "", cwd, ""},
  };
  for (const auto& c : cases) {
    Request request(c.file, c.dir);
    FolderBrowser model = request.Model(DialogKind::Open);
    EXPECT_EQ(model.folder(), c.folder) << c.file << " | " << c.dir;
    EXPECT_EQ(model.initial_field_text(), c.field) << c.file << " | " << c.dir;
  }
}

class DialogFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"b.bas", "A.BAS", "file10.bas", "file2.bas", "notes.txt",
                             ".hidden.bas", "Zdir/x", "adir/x", ".git/x", "sub/inner.bas"}) {
      t.File(name);
    }
    std::filesystem::create_symlink(t / "adir", t / "linkdir");
    std::filesystem::create_symlink(t / "gone", t / "broken.bas");
  }
  FolderBrowser Model(DialogKind kind = DialogKind::Open) {
    request.SetInitialDir(t / "");
    return request.Model(kind);
  }
  TempFolder t;
  Request request;
};

TEST_F(DialogFolderTest, ListsFoldersThenFilteredFilesInNaturalOrder) {
  FolderBrowser model = Model();
  EXPECT_EQ(Rows(model),
            (std::vector<std::string>{"..", "adir", "linkdir", "sub", "Zdir", "A.BAS", "b.bas",
                                      "broken.bas", "file2.bas", "file10.bas"}));
  EXPECT_TRUE(model.row(0).is_parent);
  EXPECT_TRUE(model.row(2).is_folder);
  EXPECT_FALSE(model.row(5).is_folder);

  model.SetFilterIndex(kText);
  EXPECT_EQ(Rows(model),
            (std::vector<std::string>{"..", "adir", "linkdir", "sub", "Zdir", "notes.txt"}));
  model.SetFilterIndex(kAll);
  model.SetShowHidden(true);
  EXPECT_EQ(Rows(model), (std::vector<std::string>{"..", ".git", "adir", "linkdir", "sub", "Zdir",
                                                   ".hidden.bas", "A.BAS", "b.bas", "broken.bas",
                                                   "file2.bas", "file10.bas", "notes.txt"}));
}

TEST_F(DialogFolderTest, RootHasNoParentRow) {
  Request at_root("", "/");
  FolderBrowser model = at_root.Model(DialogKind::Open);
  ASSERT_EQ(model.folder(), "/");
  ASSERT_GT(model.row_count(), 0u);
  EXPECT_FALSE(model.row(0).is_parent);
  EXPECT_FALSE(model.GoUp());
}

TEST_F(DialogFolderTest, RowsAreFoundByPrefixAndFoldersByName) {
  FolderBrowser model = Model();
  const std::size_t last = model.row_count() - 1;
  EXPECT_EQ(model.FindPrefix("FI", last), 8u);  // wraps round to the top
  EXPECT_EQ(model.FindPrefix("fi", 8), 9u);
  EXPECT_EQ(model.FindPrefix("fi", 9), 8u);
  EXPECT_EQ(model.FindPrefix("..", last), std::nullopt);  // the parent row never counts
  EXPECT_EQ(model.FindPrefix("nothing", 0), std::nullopt);
  EXPECT_EQ(model.FindFolder("sub"), 3u);
  EXPECT_EQ(model.FindFolder("b.bas"), std::nullopt);  // a file is no folder
}

TEST_F(DialogFolderTest, GoingUpAndActivatingRows) {
  FolderBrowser model = Model();
  ASSERT_EQ(model.Submit("sub").kind, Kind::FolderOpened);
  EXPECT_EQ(model.folder(), t / "sub/");
  EXPECT_EQ(Rows(model), (std::vector<std::string>{"..", "inner.bas"}));
  EXPECT_EQ(model.Activate(1).kind, Kind::Confirmed);
  EXPECT_EQ(model.Activate(2).kind, Kind::Stay);  // no such row
  ASSERT_TRUE(model.GoUp());
  EXPECT_EQ(model.folder(), t / "");
  EXPECT_EQ(model.Activate(0).kind, Kind::FolderOpened);  // ".."
  EXPECT_EQ(model.folder(), std::filesystem::path(t.path()).parent_path().string() + "/");
}

TEST_F(DialogFolderTest, AVanishedFolderIsLeftForItsNearestParent) {
  FolderBrowser model = Model();
  t.File("deep/er/x");
  ASSERT_EQ(model.Submit("deep/er").kind, Kind::FolderOpened);
  std::filesystem::remove_all(t / "deep");
  std::string message = model.Refresh();
  EXPECT_EQ(model.folder(), t / "");
  EXPECT_NE(message.find("no longer exists"), std::string::npos) << message;
  EXPECT_EQ(model.notice(), message);
  EXPECT_EQ(model.Refresh(), "");  // still there: no message
}

// Permissions do not stop root, so checks of them run in a child as an
// ordinary user: what the child's check gave, 0 when all held.
int AsOrdinaryUser(const std::function<int()>& check) {
  pid_t child = fork();
  if (child == -1) return -1;
  if (child == 0) {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    _exit(check());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(DialogFolderTest, AnUnreadableFolderLeavesTheDialogWhereItWas) {
  t.File("locked/inside.bas");
  std::filesystem::permissions(t / "locked", std::filesystem::perms::owner_write);
  std::filesystem::permissions(t.path(), std::filesystem::perms::all);
  EXPECT_EQ(AsOrdinaryUser([&] {
              FolderBrowser model = Model();
              if (model.folder() != t / "") return 3;
              std::size_t rows = model.row_count();
              SubmitOutcome outcome = model.Submit("locked");
              bool stayed = outcome.kind == Kind::Refused && model.folder() == t / "" &&
                            outcome.message.find("Permission denied") != std::string::npos &&
                            model.row_count() == rows && model.row(rows - 1).name == "file10.bas";
              // A name inside it cannot be told missing: the refusal says why.
              SubmitOutcome inside = model.Submit("locked/inside");
              bool denied = inside.kind == Kind::Refused &&
                            inside.message.find("inside.BAS: access denied") != std::string::npos;
              return stayed ? (denied ? 0 : 4) : 1;
            }),
            0);
}

// Names spelled as typed come first; other letter case only when none is.
TEST_F(DialogFolderTest, TabCompletesFromTheFolderNamed) {
  for (const char* name :
       {"prog.bas", "progress.txt", "README", "readme.txt", "Report.bas", "trail "}) {
    t.File(name);
  }
  FolderBrowser model = Model();
  const struct {
    std::string_view typed, completed;
    std::size_t count;
    std::vector<CompletionName> first = {};
  } cases[] = {
      {"su", "sub/", 1},
      {"sub/in", "sub/inner.bas", 1},
      {"PR", "PRog", 2, {{"prog.bas"}, {"progress.txt"}}},
      {"PRog", "PRog", 2},
      {"rEA", "rEADME", 2, {{"README"}, {"readme.txt"}}},
      {"progr", "progress.txt", 1},
      {"RE", "README", 1},
      {"re", "readme.txt", 1},
      {"Re", "Report.bas", 1},
      {"rE", "rE", 3, {{"README"}, {"readme.txt"}, {"Report.bas"}}},
      {"fi", "file", 2, {{"file2.bas"}, {"file10.bas"}}},
      {"FILE1", "file10.bas", 1},
      {"tra", "\"trail \"", 1},
      {"zz", "zz", 0},
      {".hi", ".hidden.bas", 1},
      {"h", "h", 0},
      {"nowhere/x", "nowhere/x", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const Completion completion = model.Complete(c.typed);
    EXPECT_EQ(completion.text, c.completed);
    EXPECT_EQ(completion.count, c.count);
    if (!c.first.empty()) {
      EXPECT_EQ(completion.first, c.first);
    }
  }
}

// Files the typed names are resolved against.
class DialogSubmitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"prog.bas", "Other.BAS", "data.Bas", "notes.txt", "README", "both",
                             "both.bas", "name.", "sub/inner.bas", "sub/mixed.bAs", "dir.BAS/x"}) {
      t.File(name);
    }
  }
  TempFolder t;
};

TEST_F(DialogSubmitTest, TypedNamesAreResolvedAndChecked) {
  for (const char* name : {"Mixed.BAS", "Pair.bas", "PAIR.bas", "twin.bas", "twin.Bas"}) {
    t.File(name);
  }
  std::filesystem::create_symlink("loop.bas", t / "loop.bas");
  std::filesystem::create_symlink("loopdir", t / "loopdir");
  const std::string long_name(256, 'n');
  const std::string cwd = platform::CurrentDirectory();
  const struct {
    DialogKind kind;
    std::size_t filter;
    std::string typed;
    Kind outcome;
    std::string path;  // relative to the folder; or the message's start
  } cases[] = {
      // Letter case: the one file that differs only so, when none is spelled so.
      {DialogKind::Open, kBasic, "mixed.bas", Kind::Confirmed, "Mixed.BAS"},
      {DialogKind::Open, kBasic, "MIXED", Kind::Confirmed, "Mixed.BAS"},
      {DialogKind::Open, kBasic, "other", Kind::Confirmed, "Other.BAS"},
      {DialogKind::Open, kBasic, "PROG.BAS", Kind::Confirmed, "prog.bas"},
      {DialogKind::Open, kBasic, "readme", Kind::Confirmed, "README"},
      {DialogKind::Open, kBasic, "Pair.bas", Kind::Confirmed, "Pair.bas"},
      {DialogKind::Open, kBasic, "pair.bas", Kind::Refused,
       "pair.bas: several files match it in other letter case: PAIR.bas and Pair.bas."},
      {DialogKind::Open, kBasic, "pair", Kind::Refused, "pair.BAS: several files match"},
      {DialogKind::Open, kBasic, "twin", Kind::Refused, "twin.BAS: several files match"},
      {DialogKind::Save, kBasic, "twin", Kind::Refused, "twin.BAS: several files match"},
      {DialogKind::Save, kBasic, "mixed.bas", Kind::Confirmed, "mixed.bas"},
      {DialogKind::Save, kBasic, "MIXED", Kind::Confirmed, "MIXED.BAS"},
      {DialogKind::Save, kBasic, "Mixed", Kind::AskOverwrite,
       "Mixed.BAS already exists. Do you want to replace it?"},
      // Blanks at the ends go; quotes keep a name as it stands.
      {DialogKind::Open, kBasic, "  prog  ", Kind::Confirmed, "prog.bas"},
      {DialogKind::Open, kBasic, "\"prog\"", Kind::Refused, "prog: file not found"},
      {DialogKind::Open, kBasic, " \"README\" ", Kind::Confirmed, "README"},
      {DialogKind::Save, kBasic, "\"README\"", Kind::AskOverwrite,
       "README already exists. Do you want to replace it?"},
      {DialogKind::Save, kText, "\"fresh\"", Kind::Confirmed, "fresh"},
      {DialogKind::Save, kBasic, "\" two blanks \"", Kind::Confirmed, " two blanks "},
      {DialogKind::Save, kBasic, "\"*.txt\"", Kind::Confirmed, "*.txt"},
      {DialogKind::Save, kBasic, "\"sub/new\"", Kind::Confirmed, "sub/new"},
      {DialogKind::Save, kBasic, "\"", Kind::Confirmed, "\".BAS"},
      {DialogKind::Save, kBasic, "   ", Kind::Stay, ""},
      {DialogKind::Save, kBasic, "\"\"", Kind::Stay, ""},
      // Each part within the file system's name limit, and other reasons named.
      {DialogKind::Save, kBasic, "/" + std::string(252, 'n'), Kind::Refused,
       std::string(252, 'n') + ".BAS: the name is too long: 256 bytes, room for 255."},
      {DialogKind::Open, kBasic, "/" + long_name, Kind::Refused,
       long_name + ": the name is too long"},
      {DialogKind::Open, kBasic, "/" + long_name + "/x", Kind::Refused,
       long_name + ": the name is too long"},
      {DialogKind::Open, kBasic, "loop.bas", Kind::Refused, "loop.bas: too many levels of links."},
      {DialogKind::Open, kBasic, "loop", Kind::Refused, "loop.bas: too many levels of links."},
      {DialogKind::Save, kBasic, "loop.bas", Kind::Refused, "loop.bas: too many levels of links."},
      {DialogKind::Open, kBasic, "loopdir/x", Kind::Refused,
       t / "loopdir/: too many levels of links."},
      {DialogKind::Save, kBasic, "loopdir/x", Kind::Refused,
       t / "loopdir/: too many levels of links."},
      {DialogKind::Open, kBasic, "prog", Kind::Confirmed, "prog.bas"},
      {DialogKind::Open, kBasic, "prog.bas", Kind::Confirmed, "prog.bas"},
      {DialogKind::Open, kBasic, "Other", Kind::Confirmed, "Other.BAS"},
      {DialogKind::Open, kBasic, "data", Kind::Confirmed, "data.Bas"},
      {DialogKind::Open, kText, "notes", Kind::Confirmed, "notes.txt"},
      {DialogKind::Open, kAll, "prog", Kind::Confirmed, "prog.bas"},
      {DialogKind::Open, kBasic, "README", Kind::Confirmed, "README"},
      {DialogKind::Open, kBasic, "both", Kind::Confirmed, "both.bas"},
      {DialogKind::Open, kBasic, "name.", Kind::Confirmed, "name."},
      {DialogKind::Open, kBasic, "sub/inner", Kind::Confirmed, "sub/inner.bas"},
      {DialogKind::Open, kBasic, "sub/mixed", Kind::Confirmed, "sub/mixed.bAs"},
      {DialogKind::Open, kBasic, "sub/../prog", Kind::Confirmed, "prog.bas"},
      {DialogKind::Open, kBasic, t / "sub/inner.bas", Kind::Confirmed, "sub/inner.bas"},
      {DialogKind::Open, kBasic, "missing", Kind::Refused, "missing: file not found"},
      {DialogKind::Open, kBasic, "x.", Kind::Refused, "x.: file not found"},
      {DialogKind::Open, kBasic, "notes", Kind::Refused, "notes: file not found"},
      {DialogKind::Open, kBasic, "nosuch/x", Kind::Refused, t / "nosuch/: path not found"},
      {DialogKind::Open, kBasic, "README/x", Kind::Refused, t / "README/: path not found"},
      {DialogKind::Save, kBasic, "new", Kind::Confirmed, "new.BAS"},
      {DialogKind::Save, kText, "new", Kind::Confirmed, "new.TXT"},
      {DialogKind::Save, kAll, "new", Kind::Confirmed, "new.BAS"},
      {DialogKind::Save, kBasic, "new.txt", Kind::Confirmed, "new.txt"},
      {DialogKind::Save, kBasic, "new.", Kind::Confirmed, "new."},
      {DialogKind::Save, kBasic, "sub/new", Kind::Confirmed, "sub/new.BAS"},
      {DialogKind::Save, kBasic, "prog", Kind::AskOverwrite,
       "prog.bas already exists. Do you want to replace it?"},
      {DialogKind::Save, kText, "notes.txt", Kind::AskOverwrite,
       "notes.txt already exists. Do you want to replace it?"},
      {DialogKind::Save, kBasic, "dir", Kind::Refused, "dir.BAS is a folder."},
      {DialogKind::Save, kBasic, "nosuch/x", Kind::Refused, t / "nosuch/: path not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Request request("", t / "");
    request.request.filter_index = c.filter;
    FolderBrowser model = request.Model(c.kind);
    SubmitOutcome outcome = model.Submit(c.typed);
    EXPECT_EQ(outcome.kind, c.outcome);
    if (c.outcome == Kind::Refused) {
      EXPECT_EQ(outcome.message.rfind(c.path, 0), 0u) << outcome.message;
    } else if (c.outcome == Kind::AskOverwrite) {
      EXPECT_EQ(outcome.message, c.path);
    } else if (c.outcome == Kind::Stay) {
      EXPECT_EQ(outcome.path, "");
    } else {
      EXPECT_EQ(outcome.path, t / c.path);
    }
    EXPECT_EQ(model.folder(), t / "");
  }
  EXPECT_EQ(platform::CurrentDirectory(), cwd);
}

TEST_F(DialogSubmitTest, FoldersOpenAndWildcardsBecomeTheFilter) {
  Request request("", t / "");
  FolderBrowser model = request.Model(DialogKind::Open);
  EXPECT_EQ(model.Submit("sub").kind, Kind::FolderOpened);
  EXPECT_EQ(model.folder(), t / "sub/");
  EXPECT_EQ(model.Submit("..").kind, Kind::FolderOpened);
  EXPECT_EQ(model.folder(), t / "");
  EXPECT_EQ(model.Submit(".").kind, Kind::FolderOpened);
  EXPECT_EQ(model.folder(), t / "");
  EXPECT_EQ(model.Submit("nosuch/").kind, Kind::Refused);
  EXPECT_EQ(model.folder(), t / "");

  EXPECT_FALSE(model.typed_filter());
  EXPECT_EQ(model.Submit("*.txt").kind, Kind::FilterChanged);
  EXPECT_EQ(model.active_patterns(), "*.txt");
  EXPECT_TRUE(model.typed_filter());
  EXPECT_EQ(model.file_row_count(), 1u);
  EXPECT_EQ(model.filter_index(), kBasic);
  EXPECT_EQ(Rows(model), (std::vector<std::string>{"..", "dir.BAS", "sub", "notes.txt"}));
  EXPECT_EQ(model.Submit("sub/in*.b?s").kind, Kind::FilterChanged);
  EXPECT_EQ(model.folder(), t / "sub/");
  EXPECT_EQ(Rows(model), (std::vector<std::string>{"..", "inner.bas"}));
  EXPECT_EQ(model.filter_index(), kBasic);
  EXPECT_EQ(model.Submit("*.zzz").kind, Kind::FilterChanged);
  EXPECT_EQ(model.file_row_count(), 0u);
  // The typed filter holds in other folders, until a type is chosen again.
  EXPECT_EQ(model.Submit("..").kind, Kind::FolderOpened);
  EXPECT_TRUE(model.typed_filter());
  EXPECT_EQ(model.file_row_count(), 0u);
  model.SetFilterIndex(kBasic);
  EXPECT_FALSE(model.typed_filter());
  EXPECT_EQ(model.active_patterns(), "*.BAS");
  EXPECT_EQ(model.file_row_count(), 4u);
}

// A link to nothing says where it leads, typed or picked, and Save does not
// make its target through it.
TEST_F(DialogSubmitTest, ALinkToNothingNamesItsTarget) {
  std::filesystem::create_symlink("missing.bas", t / "broken.bas");
  std::filesystem::create_symlink("no\x1bwhere/ x", t / "odd\n.bas");
  const std::string open_says = "broken.bas is a link to missing.bas, which does not exist.";
  const std::string save_says = open_says + " Choose another name, or save as its target.";
  const struct {
    DialogKind kind;
    std::string typed;  // empty: the row picked in the list
    std::string message;
  } cases[] = {
      {DialogKind::Open, "broken.bas", open_says},
      {DialogKind::Open, "broken", open_says},
      {DialogKind::Open, "BROKEN.BAS", open_says},
      {DialogKind::Open, "", open_says},
      {DialogKind::Open, "odd\n", "odd\\n.bas is a link to no\\x1bwhere/ x, which does not exist."},
      {DialogKind::Save, "broken.bas", save_says},
      {DialogKind::Save, "broken", save_says},
      {DialogKind::Save, "", save_says},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Request request("", t / "");
    FolderBrowser model = request.Model(c.kind);
    SubmitOutcome outcome;
    if (c.typed.empty()) {
      const std::optional<std::size_t> row = model.FindPrefix("broken", 0);
      ASSERT_TRUE(row);
      outcome = model.Activate(*row);
    } else {
      outcome = model.Submit(c.typed);
    }
    EXPECT_EQ(outcome.kind, Kind::Refused);
    EXPECT_EQ(outcome.message, c.message);
  }
  EXPECT_FALSE(std::filesystem::exists(t / "missing.bas"));
  Request request("", t / "");
  FolderBrowser save = request.Model(DialogKind::Save);
  EXPECT_EQ(save.Submit("missing.bas").path, t / "missing.bas");  // its target, named itself
}

TEST_F(DialogSubmitTest, ChecksRunAgainWhenConfirming) {
  Request request("", t / "");
  FolderBrowser save = request.Model(DialogKind::Save);
  SubmitOutcome asked = save.Submit("prog");
  ASSERT_EQ(asked.kind, Kind::AskOverwrite);
  EXPECT_EQ(save.ConfirmOverwrite(asked.path).kind, Kind::Confirmed);
  std::filesystem::remove(t / "prog.bas");
  EXPECT_EQ(save.ConfirmOverwrite(asked.path).kind, Kind::Confirmed);
  SubmitOutcome in_sub = save.Submit("sub/inner");
  ASSERT_EQ(in_sub.kind, Kind::AskOverwrite);
  std::filesystem::remove_all(t / "sub");
  EXPECT_EQ(save.ConfirmOverwrite(in_sub.path).kind, Kind::Refused);

  FolderBrowser open = request.Model(DialogKind::Open);
  const std::optional<std::size_t> other = open.FindPrefix("other", 0);
  ASSERT_TRUE(other);
  std::filesystem::remove(t / "Other.BAS");
  SubmitOutcome gone = open.Activate(*other);
  EXPECT_EQ(gone.kind, Kind::Refused);
  EXPECT_EQ(gone.message.rfind("Other.BAS: file not found", 0), 0u) << gone.message;
}

TEST_F(DialogSubmitTest, APathOverTheLimitIsRefused) {
  Request request("", t / "");
  const std::string full = t / "prog.bas";
  request.request.path_limit = full.size();
  FolderBrowser fits = request.Model(DialogKind::Open);
  EXPECT_EQ(fits.Submit("prog").kind, Kind::Confirmed);
  request.request.path_limit = full.size() - 1;
  FolderBrowser too_long = request.Model(DialogKind::Open);
  SubmitOutcome outcome = too_long.Submit("prog");
  EXPECT_EQ(outcome.kind, Kind::Refused);
  EXPECT_NE(outcome.message.find("too long"), std::string::npos) << outcome.message;
}

// A name picked in the list goes into the field so that Enter there takes
// that very file, whatever blanks, quotes or wildcards it holds.
TEST_F(DialogSubmitTest, APickedNameReadsBackFromTheField) {
  Request request("", t / "");
  for (const std::string name : {"plain.bas", " lead.bas", "trail.bas ", "  ", "\"quoted\"",
                                 "\"half", "a\"b", "a*b.bas", "what?", "noext", "~"}) {
    SCOPED_TRACE(name);
    t.File(name);
    const std::string field = FieldTextFor(name);
    EXPECT_EQ(field == name,
              name == "plain.bas" || name == "\"half" || name == "a\"b" || name == "noext");
    FolderBrowser open = request.Model(DialogKind::Open);
    const SubmitOutcome outcome = open.Submit(field);
    EXPECT_EQ(outcome.kind, Kind::Confirmed) << outcome.message;
    EXPECT_EQ(outcome.path, t / name);
  }
}

// Whether a file can be made is asked of the folder, and nothing is made.
TEST_F(DialogSubmitTest, ASaveWhereNoFileCanBeMadeIsRefused) {
  t.File("shut/old.bas");
  std::filesystem::permissions(
      t / "shut", std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                      std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                      std::filesystem::perms::others_exec);
  std::filesystem::permissions(t.path(), std::filesystem::perms::all);
  EXPECT_EQ(AsOrdinaryUser([&] {
              Request request("", t / "");
              FolderBrowser save = request.Model(DialogKind::Save);
              const SubmitOutcome fresh = save.Submit("shut/new");
              if (fresh.kind != Kind::Refused) return 3;
              if (fresh.message != "Cannot create files in " + t / "shut/" + ": permission denied.")
                return 4;
              // Replacing asks as before; the file itself is another matter.
              if (save.Submit("shut/old").kind != Kind::AskOverwrite) return 5;
              return save.Submit("new").kind == Kind::Confirmed ? 0 : 6;
            }),
            0);
  EXPECT_FALSE(std::filesystem::exists(t / "shut/new.BAS"));
  EXPECT_FALSE(std::filesystem::exists(t / "new.BAS"));
}

TEST_F(DialogSubmitTest, MessagesShowHostileNamesSafely) {
  t.File("evil\x1b]0;x\x07.bas");
  Request request("", t / "");
  FolderBrowser save = request.Model(DialogKind::Save);
  SubmitOutcome outcome = save.Submit("evil\x1b]0;x\x07");
  ASSERT_EQ(outcome.kind, Kind::AskOverwrite);
  EXPECT_EQ(outcome.path, t / "evil\x1b]0;x\x07.bas");  // the real bytes
  EXPECT_EQ(outcome.message, "evil\\x1b]0;x\\a.bas already exists. Do you want to replace it?");
}

}  // namespace
}  // namespace file_dialog
