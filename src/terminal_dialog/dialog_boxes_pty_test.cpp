// The boxes over the dialog (the replace question, a message, F1's list,
// the new folder's line, the two drop-downs) in the whole program: each
// takes a stop, a new size and the ending signals as the dialog does, and
// comes back as it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>
#include <utility>

#include "testing/dialog_waits.h"
#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/temp_folder.h"
#include "testing/terminal_check.h"

namespace {

using testing_support::ExitStatus;
using testing_support::ExpectTerminalRestored;
using testing_support::PtyKey;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::TempFolder;
using testing_support::TerminalModes;

struct Box {
  const char* name;
  const char* command;
  void (*open)(PtySession&);
  const char* shown;    // what the box says; empty: the folder's own line in Look in
  const char* key_row;  // what the key row says with it up
};

const Box kBoxes[] = {
    {"the replace question", "save", [](PtySession& p) { p.Press(PtyKey::Enter); },
     "Do you want to replace it?", "Y:yes"},
    {"a message", "load",
     [](PtySession& p) {
       p.Ctrl('u');
       p.Type("missing\r");
     },
     "file not found", "Enter:close"},
    {"F1's list", "load", [](PtySession& p) { p.Press(PtyKey::F1); }, "Anywhere: ", "Enter:close"},
    {"the new folder's line", "save", [](PtySession& p) { p.Press(PtyKey::F7); }, "New folder in",
     "Enter:make"},
    {"the type drop-down", "load",
     [](PtySession& p) {
       p.Alt('t');
       p.Press(PtyKey::Enter);
     },
     "* Basic Files", "Enter:choose"},
    {"Look in's drop-down", "load", [](PtySession& p) { p.Alt('l'); }, "", "Enter:choose"},
};

class DialogBoxes : public ::testing::Test {
 protected:
  void Start(PtyOptions options = {}) {
    folder.File("prog.bas");
    folder.Folder("sub");
    options.directory = folder.path();
    options.arguments = {folder.path() + "/prog.bas"};
    pty = std::make_unique<PtySession>(std::move(options));
    ASSERT_TRUE(pty->WaitForText(testing_support::kBanner));
    before = pty->Modes();
  }

  void OpenDialog(const char* command) {
    pty->Type(std::string(command) + "\r");
    ASSERT_TRUE(testing_support::WaitForDialogRead(*pty));
  }

  // What shows while the box is up.
  std::string Shown(const Box& box) const {
    if (*box.shown != '\0') return box.shown;
    const std::string& path = folder.path();
    // Blanks round it, where the folder line has slashes.
    return " " + path.substr(path.rfind('/') + 1) + " ";
  }

  void OpenBox(const Box& box) {
    OpenDialog(box.command);
    box.open(*pty);
    ASSERT_TRUE(pty->WaitForText(Shown(box)));
    ASSERT_TRUE(pty->WaitUntil([&] { return pty->Row(23).find(box.key_row) != std::string::npos; },
                               box.key_row));
  }

  // Esc closes each box and leaves the dialog, which Esc then cancels.
  void CloseBoxAndCancel(const Box& box) {
    pty->Press(PtyKey::Escape);
    ASSERT_TRUE(pty->WaitForNoText(Shown(box)));
    ASSERT_TRUE(pty->WaitForText("File name:"));
    pty->Press(PtyKey::Escape);
    ASSERT_TRUE(pty->WaitForText("cancel pressed"));
  }

  TempFolder folder;
  std::unique_ptr<PtySession> pty;
  TerminalModes before;
};

// Before, a box took its own keys alone, and Ctrl-Z did nothing while one
// was up. Now the stop gives the terminal back, and "fg" draws the box
// again as it was, the cursor where it stood, and the box still works.
TEST_F(DialogBoxes, CtrlZInEachBoxStopsAndFgBringsTheBoxBackAsItWas) {
  for (const Box& box : kBoxes) {
    SCOPED_TRACE(box.name);
    PtyOptions options;
    options.job_control = true;
    Start(options);
    OpenBox(box);
    // The waits above let the output pause: the frame is all there.
    const std::string screen = pty->Screen();
    const std::pair<int, int> cursor = pty->CursorAt();
    pty->Ctrl('z');
    ASSERT_TRUE(pty->WaitUntil([&] { return pty->ProcessState() == 'T'; }, "the stop"));
    ExpectTerminalRestored(*pty, before);
    EXPECT_TRUE(pty->WaitForNoText(Shown(box)));
    pty->Foreground();
    ASSERT_TRUE(pty->WaitUntil([&] { return pty->Screen() == screen; }, "the box as it was"))
        << "was:\n"
        << screen;
    EXPECT_EQ(pty->CursorAt(), cursor);
    CloseBoxAndCancel(box);
    pty.reset();
  }
}

// A new size redraws the box and the dialog behind it at that size; back
// at the first size, the screen is as it was.
TEST_F(DialogBoxes, AResizeInEachBoxRedrawsItAndTheDialogAtTheNewSize) {
  for (const Box& box : kBoxes) {
    SCOPED_TRACE(box.name);
    Start();
    OpenBox(box);
    // The waits above let the output pause: the frame is all there.
    const std::string screen = pty->Screen();
    const std::pair<int, int> cursor = pty->CursorAt();
    pty->Resize(30, 100);
    // The title centred on 100 columns (a box may hide the field).
    const std::string title = std::string(box.command) == "load" ? "Open" : "Save As";
    ASSERT_TRUE(pty->WaitUntil(
        [&] {
          return pty->Row(0) == std::string((100 - title.size()) / 2, ' ') + title &&
                 pty->Row(29).find(box.key_row) != std::string::npos;
        },
        "the dialog on 30 rows of 100, the box's keys on its last"));
    EXPECT_TRUE(pty->WaitForText(Shown(box)));
    pty->Resize(24, 80);
    ASSERT_TRUE(pty->WaitUntil([&] { return pty->Screen() == screen; }, "the box as it was"))
        << "was:\n"
        << screen;
    EXPECT_EQ(pty->CursorAt(), cursor);
    CloseBoxAndCancel(box);
    pty.reset();
  }
}

// SIGTERM, SIGHUP and SIGINT with a box up end the program as with none:
// by that signal, the terminal as it was.
TEST_F(DialogBoxes, EndingSignalsInEachBoxLeaveTheTerminalAsItWas) {
  const int signals[] = {SIGTERM, SIGHUP, SIGINT};
  int run = 0;
  for (const Box& box : kBoxes) {
    const int signal = signals[run++ % 3];
    SCOPED_TRACE(std::string(box.name) + ", signal " + std::to_string(signal));
    Start();
    OpenBox(box);
    pty->Signal(signal);
    ExitStatus status;
    ASSERT_TRUE(pty->WaitForExit(status));
    EXPECT_EQ(status.signal, signal);
    ExpectTerminalRestored(*pty, before);
    pty.reset();
  }
}

// F1 in a box lists that box's keys over it; closed, the box is back.
TEST_F(DialogBoxes, FOneInABoxListsItsKeysAndGivesItBack) {
  Start();
  OpenBox(kBoxes[0]);
  pty->Press(PtyKey::F1);
  ASSERT_TRUE(pty->WaitForText("Questions: "));
  EXPECT_TRUE(pty->WaitForText("In every box: F1 the keys; Ctrl-Z suspend."));
  EXPECT_EQ(pty->Screen().find("Anywhere"), std::string::npos) << pty->Screen();
  pty->Press(PtyKey::F1);  // once is enough: it stays as it is
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("Do you want to replace it?"));
  pty->Type("n");
  ASSERT_TRUE(pty->WaitForNoText("Do you want to replace it?"));
  pty->Press(PtyKey::Escape);
  EXPECT_TRUE(pty->WaitForText("cancel pressed"));
}

// Letters in the type box and in its drop-down go to the type starting with
// them, as in a combo box; again, the next such one; no such type, no move.
// Before, any letter stepped to the next type.
TEST_F(DialogBoxes, LettersGoToTheTypeStartingWithThem) {
  const struct {
    const char* typed;
    const char* type;
  } cases[] = {
      {"t", "Text Files (*.TXT)"},  {"a", "All Files (*.*)"},
      {"b", "Basic Files (*.BAS)"},  // back up the list
      {"xt", "Text Files (*.TXT)"},  // x moves nothing
      {"tt", "Text Files (*.TXT)"},  // the only T, again
      {"A", "All Files (*.*)"},     {"bb", "Basic Files (*.BAS)"},
  };
  Start();
  OpenDialog("load");
  pty->Alt('t');
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("the type box: ") + c.typed);
    pty->Type(c.typed);
    ASSERT_TRUE(pty->WaitForText(std::string("Files of type: [") + c.type));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("the drop-down: ") + c.typed);
    pty->Press(PtyKey::Enter);
    ASSERT_TRUE(pty->WaitForText("Enter:choose"));
    pty->Type(c.typed);
    pty->Press(PtyKey::Enter);
    ASSERT_TRUE(pty->WaitForNoText("Enter:choose"));
    ASSERT_TRUE(pty->WaitForText(std::string("Files of type: [") + c.type));
  }
  pty->Press(PtyKey::Escape);
  EXPECT_TRUE(pty->WaitForText("cancel pressed"));
}

// In Look in's drop-down a letter goes to the next place whose name starts
// with it, past the indent of a folder's depth.
TEST_F(DialogBoxes, LettersGoToThePlaceStartingWithThem) {
  TempFolder home;
  home.Folder("Documents");
  home.Folder("Music");
  home.Folder(".config");
  home.File(".config/user-dirs.dirs",
            "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n");
  PtyOptions options;
  options.environment.push_back("HOME=" + home.path());
  Start(std::move(options));
  OpenDialog("load");
  pty->Alt('l');
  ASSERT_TRUE(pty->WaitForText("Music"));
  pty->Type("m");
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("Look in: " + home.path() + "/Music/"));
  pty->Alt('l');
  ASSERT_TRUE(pty->WaitForText("Documents"));
  pty->Type("d");
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("Look in: " + home.path() + "/Documents/"));
  pty->Press(PtyKey::Escape);
  EXPECT_TRUE(pty->WaitForText("cancel pressed"));
}

// The key row offers PgUp/PgDn only when the message has more than it shows.
TEST_F(DialogBoxes, MessagesOfferTheScrollKeysOnlyWhenTheyScroll) {
  const struct {
    const char* name;
    int rows;
    void (*open)(PtySession&);
    const char* shown;
    bool scrolls;
  } cases[] = {
      {"a short message", 24,
       [](PtySession& p) {
         p.Ctrl('u');
         p.Type("missing\r");
       },
       "file not found", false},
      {"F1's list on 24 rows", 24, [](PtySession& p) { p.Press(PtyKey::F1); }, "Anywhere: ", true},
      {"F1's list on 60 rows", 60, [](PtySession& p) { p.Press(PtyKey::F1); }, "Messages: ", false},
      {"F1 in a drop-down", 24,
       [](PtySession& p) {
         p.Alt('t');
         p.Press(PtyKey::Enter);
         p.Press(PtyKey::F1);
       },
       "Drop-down lists: ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyOptions options;
    options.rows = c.rows;
    Start(options);
    OpenDialog("load");
    c.open(*pty);
    ASSERT_TRUE(pty->WaitForText(c.shown));
    const int last = c.rows - 1;
    ASSERT_TRUE(pty->WaitUntil(
        [&] { return pty->Row(last).find("Enter:close") != std::string::npos; }, "Enter:close"));
    EXPECT_EQ(pty->Row(last).find("PgUp/PgDn:scroll") != std::string::npos, c.scrolls)
        << pty->Row(last);
    pty.reset();
  }
}

// The text from the cursor on, on the cursor's row: what stands under it.
std::string UnderCursor(PtySession& pty) {
  const auto [row, col] = pty.CursorAt();
  const std::string line = pty.Row(row);
  std::size_t at = 0;
  for (int cells = 0; at < line.size() && cells < col; ++at) {
    if ((static_cast<unsigned char>(line[at]) & 0xC0) != 0x80) ++cells;
  }
  while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) ++at;
  return line.substr(at);
}

// The cursor stands on what has the focus, for screen readers and braille
// displays, which follow it: shown where a line is typed in, placed but
// hidden elsewhere. Before, it was left wherever drawing ended.
TEST_F(DialogBoxes, TheCursorStandsOnWhatHasTheFocus) {
  const struct {
    const char* name;
    void (*keys)(PtySession&);
    int row;  // -1: any
    const char* under;
    bool visible;
  } cases[] = {
      {"the field", [](PtySession&) {}, 20, "", true},  // -1 below: in a box
      {"the list, one row down",
       [](PtySession& p) {
         p.Alt('i');
         p.Press(PtyKey::Down);
       },
       4, "sub/", false},
      {"the type box", [](PtySession& p) { p.Alt('t'); }, 21, "Basic Files (*.BAS)", false},
      {"the Save button",
       [](PtySession& p) {
         p.Alt('t');
         p.Press(PtyKey::Tab);
       },
       20, "Save", false},
      {"the Cancel button",
       [](PtySession& p) {
         p.Alt('t');
         p.Press(PtyKey::Tab);
         p.Press(PtyKey::Tab);
       },
       21, "Cancel", false},
      {"the question, on No", [](PtySession& p) { p.Press(PtyKey::Enter); }, -1, "No", false},
      {"the question, on Yes",
       [](PtySession& p) {
         p.Press(PtyKey::Enter);
         p.Press(PtyKey::Tab);
       },
       -1, "Yes", false},
      {"a message's OK",
       [](PtySession& p) {
         p.Ctrl('u');
         p.Type("sub/nowhere/x\r");
       },
       -1, "OK", false},
      {"the type drop-down",
       [](PtySession& p) {
         p.Alt('t');
         p.Press(PtyKey::Enter);
         p.Press(PtyKey::Down);
       },
       -1, "Text Files (*.TXT)", false},
      {"the new folder's line",
       [](PtySession& p) {
         p.Press(PtyKey::F7);
         p.Type("fresh");
       },
       -1, "", true},
  };
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenDialog("save");
    c.keys(*pty);
    const auto matches = [&] {
      const auto [row, col] = pty->CursorAt();
      return (c.row < 0 || row == c.row) && pty->Modes().cursor_visible == c.visible &&
             UnderCursor(*pty).rfind(c.under, 0) == 0;
    };
    EXPECT_TRUE(pty->WaitUntil(matches, "the cursor on it"))
        << "at " << pty->CursorAt().first << "," << pty->CursorAt().second << " under it: \""
        << UnderCursor(*pty) << "\"\n"
        << pty->Screen();
    // Ctrl-G closes a box, and then cancels the dialog.
    pty->Ctrl('g');
    if (c.row < 0) pty->Ctrl('g');
    ASSERT_TRUE(pty->WaitUntil([&] { return !pty->Modes().alternate_screen; }, "the dialog gone"));
  }
}

}  // namespace
