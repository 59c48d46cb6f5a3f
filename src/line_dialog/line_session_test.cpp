#include "line_dialog/line_session.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/held_file_system.h"
#include "testing/program_request.h"
#include "testing/temp_folder.h"

namespace line_dialog {
namespace {

using file_dialog::DialogKind;
using testing_support::TempFolder;

// Lines as a person would type them; after the last one, the end of input.
class ScriptedPort : public LinePort {
 public:
  ScriptedPort(std::vector<LineInput> lines, std::size_t page_rows)
      : lines_(lines.begin(), lines.end()), page_rows_(page_rows) {}

  LineInput ReadLine(std::size_t keep) override {
    if (lines_.empty()) return {LineInput::Kind::End, {}, false};
    LineInput line = lines_.front();
    lines_.pop_front();
    if (line.kind != LineInput::Kind::Line) return line;
    if (line.text.size() > keep) {
      line.text.resize(keep);
      line.too_long = true;
    }
    output += line.text + "\n";  // the terminal's echo
    return line;
  }
  bool Write(std::string_view text) override {
    if (writes_left_ == 0) return false;
    --writes_left_;
    output += text;
    return true;
  }
  std::size_t page_rows() const override { return page_rows_; }
  std::optional<LineInput> WaitFor(int fd, std::chrono::milliseconds tick) override {
    if (give_up_ && std::chrono::steady_clock::now() >= give_up_at_) return give_up_;
    pollfd ready{fd, POLLIN, 0};
    poll(&ready, 1, static_cast<int>(tick.count()));
    return std::nullopt;
  }
  void FailWritesAfter(std::size_t writes) { writes_left_ = writes; }
  // What the person does while an answer is awaited, after a while.
  void GiveUpAfter(std::chrono::milliseconds wait, LineInput input) {
    give_up_at_ = std::chrono::steady_clock::now() + wait;
    give_up_ = std::move(input);
  }

  std::string output;

 private:
  std::deque<LineInput> lines_;
  std::size_t page_rows_;
  std::size_t writes_left_ = static_cast<std::size_t>(-1);
  std::optional<LineInput> give_up_;
  std::chrono::steady_clock::time_point give_up_at_;
};

LineInput Typed(std::string text) { return {LineInput::Kind::Line, std::move(text), false}; }
const LineInput kInterrupt{LineInput::Kind::Interrupted, {}, false};
const LineInput kReadError{LineInput::Kind::Failed, "Input/output error", false};

struct Case {
  const char* what;
  DialogKind kind;
  std::vector<LineInput> lines;
  std::optional<std::string> chosen;  // relative to the folder; none: cancelled
  std::vector<std::string> shown;     // in this order, each after the one before
  std::vector<std::string> not_shown = {};
};

class LineSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.File("prog.bas");
    folder.File("old.BAS");
    folder.File("notes.txt");
    folder.File("sub/inner.bas");
    folder.File("na\x1bme.bas");
  }

  void Check(const Case& c, std::size_t page_rows = 50) {
    SCOPED_TRACE(c.what);
    file_dialog::FolderBrowser browser(
        testing_support::ProgramRequest(c.kind, folder.path(), "prog.bas"));
    ScriptedPort port(c.lines, page_rows);
    LineSession session(port, browser, "TERM=dumb cannot place the cursor");
    const std::optional<std::string> got = session.Run();
    if (c.chosen) {
      EXPECT_EQ(got, folder / *c.chosen) << port.output;
    } else {
      EXPECT_EQ(got, std::nullopt) << port.output;
    }
    std::size_t at = 0;
    for (const std::string& text : c.shown) {
      const std::size_t found = port.output.find(text, at);
      ASSERT_NE(found, std::string::npos) << "\"" << text << "\" after " << at << " in\n"
                                          << port.output;
      at = found + text.size();
    }
    for (const std::string& text : c.not_shown) {
      EXPECT_EQ(port.output.find(text), std::string::npos) << text << " in\n" << port.output;
    }
  }

  TempFolder folder;
};

TEST_F(LineSessionTest, NamesTypedAreTakenByTheDialogsRules) {
  const Case cases[] = {
      {"the start says where and what",
       DialogKind::Open,
       {},
       std::nullopt,
       {"Open, line by line: TERM=dumb cannot place the cursor.\r\n",
        "Look in: " + folder / "" + "\r\n", "Files of type: Basic Files (*.BAS)\r\n",
        "Name given: prog.bas\r\n", "an empty line cancels", "File name: "}},
      {"a name with its extension", DialogKind::Open, {Typed("prog.bas")}, "prog.bas", {}},
      {"the default extension, found in other case",
       DialogKind::Open,
       {Typed("prog")},
       "prog.bas",
       {}},
      {"a name that does not exist is refused and asked again",
       DialogKind::Open,
       {Typed("missing"), Typed("old")},
       "old.BAS",
       {"file not found", "File name: old"}},
      {"a folder opens and names are taken from there",
       DialogKind::Open,
       {Typed("sub"), Typed("inner")},
       "sub/inner.bas",
       {"Look in: " + folder / "sub/" + "\r\n"}},
      {"a folder that does not exist",
       DialogKind::Open,
       {Typed("nowhere/x")},
       {},
       {"path not found"}},
      {"an empty line cancels", DialogKind::Open, {Typed(""), Typed("prog")}, {}, {}},
      {"Ctrl-C cancels", DialogKind::Open, {kInterrupt, Typed("prog")}, {}, {}},
      {"a terminal that cannot be read says so",
       DialogKind::Open,
       {kReadError},
       {},
       {"File name: \r\nfiledlg: cannot read the terminal: Input/output error; the dialog is "
        "cancelled.\r\n"}},
      {"a name past the limit is not cut but refused",
       DialogKind::Save,
       {Typed(std::string(300, 'a'))},
       {},
       {"The file name can take at most 260 bytes; this one was not taken."}},
      {"a new name in Save", DialogKind::Save, {Typed("new")}, "new.BAS", {}},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(LineSessionTest, SaveAsksOnALineBeforeReplacing) {
  const std::string question = "old.BAS already exists. Do you want to replace it? [y/N] ";
  const Case cases[] = {
      {"yes", DialogKind::Save, {Typed("old"), Typed("y")}, "old.BAS", {question}},
      {"YES in capitals", DialogKind::Save, {Typed("old"), Typed("YES")}, "old.BAS", {}},
      {"no, then another name",
       DialogKind::Save,
       {Typed("old"), Typed("n"), Typed("other")},
       "other.BAS",
       {question, "File name: other"}},
      {"Enter is no", DialogKind::Save, {Typed("old"), Typed(""), Typed("x")}, "x.BAS", {}},
      {"another answer asks again",
       DialogKind::Save,
       {Typed("old"), Typed("maybe"), Typed("yes")},
       "old.BAS",
       {question, "Answer y or n: "}},
      {"end of input at the question cancels", DialogKind::Save, {Typed("old")}, {}, {question}},
      {"Ctrl-C at the question cancels",
       DialogKind::Save,
       {Typed("old"), kInterrupt, Typed("y")},
       {},
       {}},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(LineSessionTest, QuestionMarkListsTheNamesAndEqualsTheTypes) {
  const Case cases[] = {
      {"? lists folders, then the files of the type, shown safely",
       DialogKind::Open,
       {Typed("?")},
       {},
       {"  ../\r\n  sub/\r\n", "  na\\x1bme.bas\r\n", "  old.BAS\r\n  prog.bas\r\nFile name: "},
       {"notes.txt", "\x1b"}},
      {"= lists the types, =2 takes the second",
       DialogKind::Open,
       {Typed("="), Typed("=2"), Typed("?"), Typed("notes")},
       "notes.txt",
       {"  =1 Basic Files (*.BAS)  (chosen)\r\n  =2 Text Files (*.TXT)\r\n  =3 All Files (*.*)\r\n",
        "Files of type: Text Files (*.TXT)\r\n", "  notes.txt\r\n"},
       {"  prog.bas\r\n"}},
      {"a type that is not there",
       DialogKind::Open,
       {Typed("=4"), Typed("=x"), Typed("=0")},
       {},
       {"There is no type =4", "There is no type =x", "There is no type =0"}},
      {"a typed pattern is the filter, shown, until a type is chosen",
       DialogKind::Open,
       {Typed("*.txt"), Typed("?"), Typed("=1"), Typed("?")},
       {},
       {"File name: *.txt\nFiles of type: *.txt (typed; = lists the types)\r\n", "  notes.txt\r\n",
        "Files of type: Basic Files (*.BAS)\r\n", "  prog.bas\r\n"}},
      {"a pattern nothing matches says so",
       DialogKind::Open,
       {Typed("sub/*.txt"), Typed("?")},
       {},
       {"Look in: " + folder / "sub/", "  ../\r\nNothing here matches *.txt.\r\n"}},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(LineSessionTest, LongListsComeAPageAtATime) {
  for (int i = 1; i <= 9; ++i) folder.File("more" + std::to_string(i) + ".bas");
  // Rows: "..", sub, then 12 files.
  Check({"pages of five, then from the top again",
         DialogKind::Open,
         {Typed("?"), Typed("?"), Typed("?"), Typed("?")},
         {},
         {"  ../\r\n", "  more3.bas\r\n  (5 of 14; ? shows the next)\r\n", "  more4.bas\r\n",
          "  (10 of 14; ? shows the next)\r\n", "  old.BAS\r\n  prog.bas\r\n",
          "File name: ?\n  ../\r\n"}},
        5);
  Check({"another line starts the list again",
         DialogKind::Open,
         {Typed("?"), Typed("=1"), Typed("?")},
         {},
         {"(5 of 14;", "Files of type: Basic Files (*.BAS)\r\nFile name: ?\n  ../\r\n"}},
        5);
}

// The disk does not answer: after a while a line says what is awaited, and
// Ctrl-C or the end of input give up the wait and the dialog; an answer that
// comes late is taken as any other.
TEST_F(LineSessionTest, ANameAwaitedIsSaidAndCtrlCOrTheEndGiveItUp) {
  const struct {
    const char* what;
    std::optional<LineInput> gives_up;
    std::optional<std::string> chosen;
    std::string last;
  } cases[] = {
      {"Ctrl-C", kInterrupt, std::nullopt, "was given up; the dialog is cancelled.\r\n"},
      {"the end of input", LineInput{}, std::nullopt, "was given up; the dialog is cancelled.\r\n"},
      {"a terminal that cannot be read", kReadError, std::nullopt,
       "filedlg: cannot read the terminal: Input/output error; the dialog is cancelled.\r\n"},
      {"nothing: the answer comes", std::nullopt, folder / "prog.bas",
       "Looking up " + folder / "prog...\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    file_dialog::LookUps look_ups;
    file_dialog::FolderReading reading;
    reading.look_ups = &look_ups;
    file_dialog::FolderBrowser browser(
        testing_support::ProgramRequest(DialogKind::Open, folder.path(), ""), reading);
    testing_support::HeldFileSystem held(look_ups, folder.path(),
                                         file_dialog::LookUps::Kind::LookUp);
    ASSERT_TRUE(held.held());
    ScriptedPort port({Typed("prog")}, 50);
    std::thread releaser;
    if (c.gives_up) {
      port.GiveUpAfter(std::chrono::milliseconds(400), *c.gives_up);
    } else {
      releaser = std::thread([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        held.Release();
      });
    }
    LineSession session(port, browser, "TERM is not set");
    EXPECT_EQ(session.Run(), c.chosen) << port.output;
    if (releaser.joinable()) releaser.join();
    const std::string awaited = "File name: prog\nLooking up " + folder / "prog...\r\n";
    EXPECT_NE(port.output.find(awaited), std::string::npos) << port.output;
    EXPECT_NE(port.output.find(c.last), std::string::npos) << port.output;
  }
}

TEST_F(LineSessionTest, ATerminalThatCannotBeWrittenEndsTheDialog) {
  file_dialog::FolderBrowser browser(
      testing_support::ProgramRequest(DialogKind::Open, folder.path(), ""));
  ScriptedPort port({Typed("prog")}, 50);
  port.FailWritesAfter(2);
  LineSession session(port, browser, "TERM is not set");
  EXPECT_EQ(session.Run(), std::nullopt);
}

}  // namespace
}  // namespace line_dialog
