// The terminal model's filter, history, drop-downs and new folders, driven
// directly: a folder arriving in pieces while narrowed, back and forward
// after a typed path, the type list and the places.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "terminal_dialog/model/dialog_model.h"
#include "testing/awaited_answer.h"
#include "testing/gated_folder_source.h"
#include "testing/program_request.h"
#include "testing/temp_folder.h"

namespace terminal_dialog {
namespace {

using testing_support::Answered;
using testing_support::Settle;

using file_dialog::DialogKind;
using file_dialog::SubmitOutcome;
using testing_support::FolderGate;
using testing_support::TempFolder;
using Kind = SubmitOutcome::Kind;
using namespace std::chrono_literals;

std::vector<std::string> Rows(const DialogModel& model) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < model.browser().row_count(); ++i) {
    rows.emplace_back(model.browser().row(i).name);
  }
  return rows;
}

TEST(PlacesModelTest, ANarrowedListTakesInWhatArrivesLater) {
  TempFolder t;
  auto gate = std::make_shared<FolderGate>();
  std::vector<std::string> names;
  for (int i = 0; i < 120; ++i) names.push_back("n" + std::to_string(i) + ".bas");
  file_dialog::FolderReading reading;
  reading.in_background = true;
  reading.source = [&] {
    return testing_support::GatedFolderSource({{t / "", {gate, names}}}, 40);
  };
  DialogModel model(testing_support::ProgramRequest(DialogKind::Open, t.path()), reading);
  auto feed = [&](std::size_t names_in) {
    gate->Allow(1);
    const auto until = std::chrono::steady_clock::now() + 30s;  // only against a hang
    while (std::chrono::steady_clock::now() < until && model.browser().reading() &&
           model.browser().names_read() < names_in) {
      pollfd ready{model.browser().read_fd(), POLLIN, 0};
      if (poll(&ready, 1, 100) == 1) model.TakeRead();
    }
  };
  feed(40);
  model.StartFilter();
  model.TypeInLine("11");
  EXPECT_EQ(Rows(model), (std::vector<std::string>{"n11.bas"}));
  feed(80);
  feed(120);
  ASSERT_FALSE(model.browser().reading());
  EXPECT_EQ(Rows(model), (std::vector<std::string>{"n11.bas", "n110.bas", "n111.bas", "n112.bas",
                                                   "n113.bas", "n114.bas", "n115.bas", "n116.bas",
                                                   "n117.bas", "n118.bas", "n119.bas"}));
  model.EditLine(&LineEdit::Backspace);
  EXPECT_EQ(model.browser().row_count(), 39u);  // every name holding "1"
  model.EndFilter();
  EXPECT_EQ(model.browser().row_count(), 121u);
  EXPECT_FALSE(model.filtering());
}

TEST(PlacesModelTest, BackAndForwardAfterATypedPath) {
  TempFolder t;
  t.Folder("a/b");
  t.Folder("c");
  DialogModel model(testing_support::ProgramRequest(DialogKind::Open, t.path()));
  ASSERT_EQ(Answered(model, model.Submit("a")).kind, Kind::FolderOpened);
  ASSERT_EQ(Answered(model, model.Submit("b")).kind, Kind::FolderOpened);
  ASSERT_TRUE(model.Back());
  EXPECT_EQ(model.browser().folder(), t / "a/");
  ASSERT_TRUE(model.Back());
  EXPECT_EQ(model.browser().folder(), t / "");
  EXPECT_FALSE(model.Back());
  ASSERT_TRUE(model.Forward());
  EXPECT_EQ(model.browser().folder(), t / "a/");
  // A typed path: what was ahead is gone.
  ASSERT_EQ(Answered(model, model.Submit(t / "c")).kind, Kind::FolderOpened);
  EXPECT_FALSE(model.Forward());
  ASSERT_TRUE(model.Back());
  EXPECT_EQ(model.browser().folder(), t / "a/");
  // A folder gone meanwhile is no step; the message says so.
  std::filesystem::remove_all(t / "c");
  EXPECT_FALSE(model.Forward());
  EXPECT_EQ(model.browser().folder(), t / "a/");
  EXPECT_NE(model.message().find("path not found"), std::string::npos) << model.message();
}

TEST(PlacesModelTest, TheDropDownsChooseATypeOrAPlace) {
  TempFolder t;
  t.Folder("a/b");
  t.File("a/b/x.txt");
  DialogModel model(testing_support::ProgramRequest(DialogKind::Open, t / "a/b"));
  model.OpenTypes();
  ASSERT_EQ(model.overlay().kind, Overlay::Kind::Choice);
  EXPECT_EQ(model.overlay().choice.lines.size(), 3u);
  EXPECT_EQ(model.overlay().choice.marked, 0u);
  model.SelectChoiceLine(1);
  EXPECT_EQ(model.Choose().kind, Kind::Stay);
  EXPECT_EQ(model.overlay().kind, Overlay::Kind::None);
  EXPECT_EQ(model.browser().filter_index(), 1u);
  EXPECT_EQ(Rows(model), (std::vector<std::string>{"..", "x.txt"}));

  model.OpenPlaces();
  const Choice places = model.overlay().choice;
  ASSERT_GE(places.lines.size(), 3u);
  // The shown folder is marked, its parent above it.
  EXPECT_EQ(places.folders[places.marked], t / "a/b/");
  EXPECT_EQ(places.folders[places.marked - 1], t / "a/");
  model.SelectChoiceLine(places.marked - 1);
  EXPECT_EQ(model.Choose().kind, Kind::FolderOpened);
  EXPECT_EQ(model.browser().folder(), t / "a/");
  ASSERT_TRUE(model.Back());  // a place chosen is a step like any other
  EXPECT_EQ(model.browser().folder(), t / "a/b/");
}

// Sets an environment variable for one test.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* was = std::getenv(name)) was_ = was;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (was_) {
      setenv(name_, was_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> was_;
};

// The user's folders and bookmarks come after home, in the chooser's order,
// once they are read and found there; those not there are left out.
TEST(PlacesModelTest, TheUsersFoldersAndBookmarksFillInAfterHome) {
  TempFolder t;
  const std::string home = t.Folder("home");
  for (const char* folder : {"home/Documents", "home/Music", "start", "srv/basic files"}) {
    t.Folder(folder);
  }
  t.File("config/user-dirs.dirs",
         "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"  // not made: left out
         "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
         "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
  t.File("config/gtk-3.0/bookmarks", "file://" + t / "srv/basic%20files" + " Basic\nfile://" +
                                         home + "/Music Tunes\nfile://" + t / "gone" +
                                         "\nsftp://host/srv\n");
  ScopedVariable home_variable("HOME", home);
  ScopedVariable config_variable("XDG_CONFIG_HOME", t / "config");
  DialogModel model(testing_support::ProgramRequest(DialogKind::Open, t / "start"));
  model.OpenPlaces();
  auto after_home = [&] {
    const std::vector<std::string>& lines = model.overlay().choice.lines;
    const auto at = std::find(lines.begin(), lines.end(), "Home: " + home + "/");
    return at == lines.end() ? std::vector<std::string>{}
                             : std::vector<std::string>(at + 1, lines.end());
  };
  const std::vector<std::string> expected = {"Documents", "Tunes", "Basic"};
  file_dialog::LookUps& look_ups = model.browser().look_ups();
  const auto until = std::chrono::steady_clock::now() + 30s;  // only against a hang
  while (after_home() != expected && std::chrono::steady_clock::now() < until) {
    pollfd ready{look_ups.wake_fd(), POLLIN, 0};
    poll(&ready, 1, 20);
    look_ups.Deliver();
  }
  EXPECT_EQ(after_home(), expected);
  const Choice& places = model.overlay().choice;
  EXPECT_EQ(places.folders[places.marked], t / "start/");  // still the one marked
  model.SelectChoiceLine(places.lines.size() - 1);
  EXPECT_EQ(Answered(model, model.Choose()).kind, Kind::FolderOpened);
  EXPECT_EQ(model.browser().folder(), t / "srv/basic files/");
}

TEST(PlacesModelTest, ANewFolderIsMadeAndShownOrTheLineStaysWithWhy) {
  TempFolder t;
  t.Folder("taken");
  DialogModel model(testing_support::ProgramRequest(DialogKind::Save, t.path()));
  model.StartNewFolder();
  ASSERT_EQ(model.overlay().kind, Overlay::Kind::Input);
  model.TypeInLine("taken");
  model.MakeFolder();
  ASSERT_TRUE(Settle(model));
  EXPECT_EQ(model.overlay().kind, Overlay::Kind::Input);
  EXPECT_EQ(model.overlay().text, "taken already exists.");
  model.TypeInLine("fresh");
  std::optional<SubmitOutcome> made;
  model.OnAnswer([&made](const SubmitOutcome& outcome, bool) { made = outcome; });
  EXPECT_EQ(model.MakeFolder().kind, Kind::Stay);  // until the disk answers
  ASSERT_TRUE(Settle(model));
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(made->kind, Kind::FolderOpened);
  EXPECT_EQ(model.overlay().kind, Overlay::Kind::None);
  EXPECT_EQ(model.browser().folder(), t / "fresh/");
}

}  // namespace
}  // namespace terminal_dialog
