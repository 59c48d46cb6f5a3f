#include "file_dialog/rules/name_resolution.h"

#include <gtest/gtest.h>

#include "file_dialog/browser/folder_browser.h"
#include "testing/disk_looks.h"
#include "testing/program_request.h"
#include "testing/temp_folder.h"

namespace file_dialog {
namespace {

using Kind = SubmitOutcome::Kind;

// One submission asks the disk each thing once: the typed path, the name
// with the extension added, the walk from "/" for the room of their names,
// the folder, the right to create there, the names in other letter case.
TEST(NameResolutionTest, ASubmissionLooksAtEachPathOnce) {
  testing_support::TempFolder t;
  for (const char* name : {"prog.bas", "Mixed.BAS", "Pair.bas", "PAIR.bas", "sub/Inner.bas"}) {
    t.File(name);
  }
  const std::string long_name(252, 'n');
  const struct {
    DialogKind kind;
    std::string typed;
    Kind outcome;
  } cases[] = {
      {DialogKind::Open, "prog", Kind::Confirmed},
      {DialogKind::Open, "mixed", Kind::Confirmed},
      {DialogKind::Open, "pair", Kind::Refused},
      {DialogKind::Open, "missing", Kind::Refused},
      {DialogKind::Open, "sub/inner", Kind::Confirmed},  // not the folder shown: no listing
      {DialogKind::Open, "sub/gone", Kind::Refused},
      {DialogKind::Open, "nosuch/prog", Kind::Refused},
      {DialogKind::Save, "prog", Kind::AskOverwrite},
      {DialogKind::Save, "fresh", Kind::Confirmed},
      {DialogKind::Save, "sub/fresh", Kind::Confirmed},
      {DialogKind::Save, "\"fresh\"", Kind::Confirmed},
      {DialogKind::Save, long_name, Kind::Refused},
      {DialogKind::Save, long_name + "/x", Kind::Refused},
      {DialogKind::Save, "nosuch/" + long_name, Kind::Refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    FileDialogRequest request = testing_support::ProgramRequest(c.kind, t / "");
    request.path_limit = 4096;  // the name limit is the one met
    FolderBrowser browser(request);
    testing_support::DiskLooks looks;
    EXPECT_EQ(browser.Submit(c.typed).kind, c.outcome);
    EXPECT_TRUE(testing_support::EachLookOnce(looks, {t / std::string(ReadTyped(c.typed).name)}));
  }
}

}  // namespace
}  // namespace file_dialog
