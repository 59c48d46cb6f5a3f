#include "desktop_dialog/chosen_name.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/disk_looks.h"
#include "testing/program_request.h"
#include "testing/temp_folder.h"

namespace desktop_dialog {
namespace {

using file_dialog::DialogKind;
using Kind = SubmitOutcome::Kind;

file_dialog::FileDialogRequest Request(DialogKind kind) {
  return testing_support::ProgramRequest(kind);
}

// What GTK hands back is the name as typed, made full: the rules of every
// dialog then apply to it, the question about replacing to the final name.
TEST(ChosenNameTest, GtksNameMeetsTheRulesOfEveryDialog) {
  testing_support::TempFolder work;
  work.File("prog.bas");
  work.File("old.BAS");
  work.File("\"quoted\"");
  work.Folder("sub");
  const std::string w = work.path() + "/";
  std::filesystem::create_symlink("loop.bas", w + "loop.bas");
  const struct {
    DialogKind kind;
    std::size_t type;
    std::string name;
    Kind outcome;
    std::string path, message_part;
  } cases[] = {
      {DialogKind::Open, 0, "prog", Kind::Confirmed, w + "prog.bas", ""},
      {DialogKind::Open, 2, "prog", Kind::Confirmed, w + "prog.bas", ""},
      {DialogKind::Open, 0, "absent.bas", Kind::Refused, "", "absent.bas: file not found."},
      {DialogKind::Open, 0, "absent", Kind::Refused, "", "absent: file not found."},
      {DialogKind::Open, 0, "sub", Kind::FolderOpened, w + "sub/", ""},
      {DialogKind::Open, 0, "PROG.BAS", Kind::Confirmed, w + "prog.bas", ""},
      {DialogKind::Open, 0, "Old", Kind::Confirmed, w + "old.BAS", ""},
      {DialogKind::Open, 0, "loop.bas", Kind::Refused, "", "loop.bas: too many levels of links."},
      {DialogKind::Save, 0, "loop", Kind::Refused, "", "loop.bas: too many levels of links."},
      // Quotes keep a name as it stands, unless a file has them in its name.
      {DialogKind::Save, 0, "\"fresh\"", Kind::Confirmed, w + "fresh", ""},
      {DialogKind::Save, 0, "\"prog.bas\"", Kind::AskOverwrite, w + "prog.bas", ""},
      {DialogKind::Open, 0, "\"prog\"", Kind::Refused, "", "prog: file not found."},
      {DialogKind::Open, 0, "\"sub\"", Kind::FolderOpened, w + "sub/", ""},
      {DialogKind::Open, 0, "\"quoted\"", Kind::Confirmed, w + "\"quoted\"", ""},
      {DialogKind::Save, 1, "fresh", Kind::Confirmed, w + "fresh.TXT", ""},
      {DialogKind::Save, 2, "fresh", Kind::Confirmed, w + "fresh.BAS", ""},
      {DialogKind::Save, 0, "old", Kind::AskOverwrite, w + "old.BAS", "old.BAS already exists."},
      {DialogKind::Save, 0, "prog.bas", Kind::AskOverwrite, w + "prog.bas", "prog.bas already"},
      {DialogKind::Save, 0, "none/x.bas", Kind::Refused, "", "path not found."},
      {DialogKind::Save, 0, std::string(255, 'n'), Kind::Refused, "", "The path is too long"},
      // A "*" or "?" makes the filter, in both dialogs; in quotes it is a letter.
      {DialogKind::Save, 0, "*.txt", Kind::FilterChanged, w, ""},
      {DialogKind::Save, 0, "a*", Kind::FilterChanged, w, ""},
      {DialogKind::Open, 0, "sub/p?og.*", Kind::FilterChanged, w + "sub/", ""},
      {DialogKind::Save, 0, "\"*.txt\"", Kind::Confirmed, w + "*.txt", ""},
      {DialogKind::Open, 0, "\"a*\"", Kind::Refused, "", "a*: file not found."},
  };
  for (const auto& c : cases) {
    const SubmitOutcome outcome = DecideChosenName(Request(c.kind), c.type, w + c.name);
    EXPECT_EQ(outcome.kind, c.outcome) << c.name;
    EXPECT_EQ(outcome.path, c.path) << c.name;
    EXPECT_NE(outcome.message.find(c.message_part), std::string::npos)
        << c.name << ": " << outcome.message;
  }
}

TEST(ChosenNameTest, YesToReplacingConfirmsWhatIsStillThere) {
  testing_support::TempFolder work;
  const std::string old = work.File("old.BAS");
  const file_dialog::FileDialogRequest save = Request(DialogKind::Save);
  EXPECT_EQ(DecideReplaceAgreed(save, old).kind, Kind::Confirmed);
  // Made a folder meanwhile: no file to replace any more.
  const std::string folder = work.Folder("then.BAS");
  EXPECT_EQ(DecideReplaceAgreed(save, folder).kind, Kind::Refused);
}

// No listing here: names in other letter case are looked up one by one, and
// still none twice, nor the name GTK gave, nor its folder.
TEST(ChosenNameTest, EachPathIsLookedAtOnce) {
  testing_support::TempFolder work;
  work.File("Mixed.BAS");
  work.File("\"quoted\"");
  const std::string w = work.path() + "/";
  const std::pair<DialogKind, std::string> chosen[] = {
      {DialogKind::Open, "mixed"},         {DialogKind::Open, "absent"},
      {DialogKind::Open, "\"mixed.BAS\""}, {DialogKind::Open, "\"quoted\""},
      {DialogKind::Save, "Mixed"},         {DialogKind::Save, "\"fresh\""},
  };
  for (const auto& [kind, name] : chosen) {
    testing_support::DiskLooks looks;
    const SubmitOutcome outcome = DecideChosenName(Request(kind), 0, w + name);
    EXPECT_NE(outcome.kind, Kind::Stay) << name;
    EXPECT_TRUE(testing_support::EachLookOnce(looks, {w + name, w})) << name;
  }
}

}  // namespace
}  // namespace desktop_dialog
