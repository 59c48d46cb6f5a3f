#include "file_dialog/folder_browser.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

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

TEST_F(DialogFolderTest, AnUnreadableFolderLeavesTheDialogWhereItWas) {
  t.File("locked/inside.bas");
  std::filesystem::permissions(t / "locked", std::filesystem::perms::owner_write);
  std::filesystem::permissions(t.path(), std::filesystem::perms::all);
  // Permissions do not stop root, so the check runs as an ordinary user.
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    FolderBrowser model = Model();
    if (model.folder() != t / "") _exit(3);
    std::size_t rows = model.row_count();
    SubmitOutcome outcome = model.Submit("locked");
    bool stayed = outcome.kind == Kind::Refused && model.folder() == t / "" &&
                  outcome.message.find("Permission denied") != std::string::npos &&
                  model.row_count() == rows && model.row(rows - 1).name == "file10.bas";
    // A name inside it cannot be told missing: the refusal says why.
    SubmitOutcome inside = model.Submit("locked/inside");
    bool denied = inside.kind == Kind::Refused &&
                  inside.message.find("inside.BAS: access denied") != std::string::npos;
    _exit(stayed ? (denied ? 0 : 4) : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(DialogFolderTest, TabCompletesFromTheFolderNamed) {
  t.File("prog.bas");
  t.File("progress.txt");
  FolderBrowser model = Model();
  const struct {
    std::string_view typed, completed;
  } cases[] = {
      {"su", "sub/"}, {"sub/in", "sub/inner.bas"}, {"PR", "prog"}, {"progr", "progress.txt"},
      {"zz", "zz"},   {".hi", ".hidden.bas"},      {"h", "h"},     {"nowhere/x", "nowhere/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(model.Complete(c.typed), c.completed) << c.typed;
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
  const std::string cwd = platform::CurrentDirectory();
  const struct {
    DialogKind kind;
    std::size_t filter;
    std::string typed;
    Kind outcome;
    std::string path;  // relative to the folder; or the message's start
  } cases[] = {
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

  EXPECT_EQ(model.Submit("*.txt").kind, Kind::FilterChanged);
  EXPECT_EQ(model.active_patterns(), "*.txt");
  EXPECT_EQ(model.filter_index(), kBasic);
  EXPECT_EQ(Rows(model), (std::vector<std::string>{"..", "dir.BAS", "sub", "notes.txt"}));
  EXPECT_EQ(model.Submit("sub/in*.b?s").kind, Kind::FilterChanged);
  EXPECT_EQ(model.folder(), t / "sub/");
  EXPECT_EQ(Rows(model), (std::vector<std::string>{"..", "inner.bas"}));
  EXPECT_EQ(model.filter_index(), kBasic);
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
