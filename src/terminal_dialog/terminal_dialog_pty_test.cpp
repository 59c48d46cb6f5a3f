// The whole program in a pseudo-terminal, driven with keys and read back from
// the screen: what a person at a terminal sees and gets from LOAD and SAVE.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/count_text.h"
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
using testing_support::StreamKind;
using testing_support::TempFolder;
using testing_support::TerminalModes;

using testing_support::CountText;
using testing_support::kBanner;

class DialogPty : public ::testing::Test {
 protected:
  // Starts the program with the folder's file as its argument, so the first
  // dialog opens in the folder with that name in the field.
  void Start(const std::string& argument_file = "start.bas", PtyOptions options = {}) {
    options.directory = folder.path();
    options.arguments = {folder.path() + "/" + argument_file};
    pty = std::make_unique<PtySession>(std::move(options));
    ASSERT_TRUE(pty->WaitForText(kBanner));
  }

  void OpenDialog(const char* command) {
    pty->Type(std::string(command) + "\r");
    ASSERT_TRUE(testing_support::WaitForDialogRead(*pty));
  }

  // Clears the field (it has the focus when a dialog opens) and types text.
  void TypeName(const std::string& text) {
    pty->Ctrl('u');
    pty->Type(text);
  }

  // Enter confirms, QUIT ends the run; what the program wrote to its file.
  std::string ConfirmAndQuit(const std::string& output_file) {
    pty->Press(PtyKey::Enter);
    EXPECT_TRUE(pty->WaitForNoText("File name:"));
    pty->Type("quit\r");
    ExitStatus status;
    EXPECT_TRUE(pty->WaitForExit(status));
    return testing_support::ReadWholeFile(output_file);
  }

  std::string In(const std::string& name) const { return folder.path() + "/" + name; }

  TempFolder folder;
  std::unique_ptr<PtySession> pty;
};

// A file named "~" or with blanks at its ends, handed in as the argument
// and then by the record to the next dialog, is taken by Enter as it
// stands; "~" typed is the home folder.
TEST_F(DialogPty, TheNameHandedInIsTakenAsItStands) {
  const std::string home = folder.Folder("home");
  for (const char* name : {"~", " lead.bas"}) {
    SCOPED_TRACE(name);
    folder.File(name);
    PtyOptions options;
    options.environment.push_back("HOME=" + home);
    Start(name, options);
    for (int dialog = 0; dialog < 2; ++dialog) {
      OpenDialog("load");
      pty->Press(PtyKey::Enter);
      ASSERT_TRUE(pty->WaitUntil(
          [&] {
            return CountText(pty->Screen(), "FN = " + In(name)) ==
                   static_cast<std::size_t>(dialog + 1);
          },
          "FN = " + In(name)));
    }
    pty.reset();
  }
  PtyOptions options;
  options.environment.push_back("HOME=" + home);
  Start("~", options);
  OpenDialog("load");
  TypeName("~\r");
  EXPECT_TRUE(pty->WaitForText("Look in: " + home + "/"));
}

TEST_F(DialogPty, OpenConfirmsTheChosenFileAndCancelReportsIt) {
  folder.File("prog.bas");
  folder.File("notes.txt");
  Start("prog.bas");
  OpenDialog("load");
  EXPECT_TRUE(pty->WaitForText("Look in: " + folder.path() + "/"));
  // The frame may reach the terminal in more than one write.
  EXPECT_TRUE(pty->WaitForText("Files of type: [Basic Files (*.BAS)"));
  const std::string screen = pty->Screen();
  EXPECT_NE(screen.find("Open"), std::string::npos);
  EXPECT_EQ(screen.find("notes.txt"), std::string::npos) << "the BAS filter hides it";
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("FN = " + In("prog.bas")));
  EXPECT_TRUE(pty->WaitForText("CD = " + folder.path()));

  std::size_t cancels = 0;
  for (auto cancel : {+[](PtySession& p) { p.Press(PtyKey::Escape); },
                      +[](PtySession& p) { p.Ctrl('c'); }, +[](PtySession& p) { p.Ctrl('g'); }}) {
    OpenDialog("load");
    cancel(*pty);
    ++cancels;
    ASSERT_TRUE(
        pty->WaitUntil([&] { return CountText(pty->Screen(), "cancel pressed") == cancels; },
                       "cancel number " + std::to_string(cancels)));
    EXPECT_EQ(pty->Screen().find("File name:"), std::string::npos);
  }
}

TEST_F(DialogPty, OpenRefusesANameThatDoesNotExistAndStays) {
  folder.File("prog.bas");
  Start("prog.bas");
  OpenDialog("load");
  TypeName("missing");
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("file not found"));
  EXPECT_NE(pty->Screen().find("missing"), std::string::npos);
  pty->Press(PtyKey::Enter);  // OK closes the message; the dialog stays
  ASSERT_TRUE(pty->WaitForNoText("file not found"));
  EXPECT_NE(pty->Screen().find("File name:"), std::string::npos);
  TypeName("nowhere/prog.bas");
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("path not found"));
  pty->Press(PtyKey::Escape);
  ASSERT_TRUE(pty->WaitForNoText("path not found"));
  TypeName("prog");  // the default extension finds it
  pty->Press(PtyKey::Enter);
  EXPECT_TRUE(pty->WaitForText("FN = " + In("prog.bas")));
}

// Enter in the field acts on the field alone: emptied, it takes nothing,
// though the list has a file selected; Enter in the list takes the row.
TEST_F(DialogPty, EnterInAnEmptyFieldDoesNothing) {
  folder.File("prog.bas");
  Start("start.bas");
  OpenDialog("load");
  pty->Alt('i');
  pty->Press(PtyKey::End);
  ASSERT_TRUE(pty->WaitForText("File name:     [prog.bas"));
  pty->Alt('n');
  for (const std::string blanks : {"", "   "}) {
    TypeName(blanks);
    pty->Press(PtyKey::Enter);
    pty->Type("zz");  // still up, and in the field
    ASSERT_TRUE(pty->WaitForText("File name:     [" + blanks + "zz "));
  }
  pty->Ctrl('u');
  pty->Alt('i');
  pty->Press(PtyKey::Enter);
  EXPECT_TRUE(pty->WaitForText("FN = " + In("prog.bas")));
}

// Keys typed before a dialog shows never act in it: an Enter queued behind
// LOAD would confirm the name the dialog opens with, an Escape cancel it.
TEST_F(DialogPty, KeysTypedAheadOfTheDialogAreDropped) {
  folder.File("prog.bas");
  Start("prog.bas");
  std::size_t cancels = 0;
  for (const char* ahead : {"\r", "\x1b", "\r\r"}) {
    SCOPED_TRACE("typed ahead: " + ::testing::PrintToString(std::string(ahead)));
    pty->Type(std::string("load\r") + ahead);
    ASSERT_TRUE(testing_support::WaitForDialogRead(*pty));
    // Still up, and takes what is typed now.
    TypeName("zz");
    ASSERT_TRUE(pty->WaitForText("[zz"));
    pty->Ctrl('g');
    ++cancels;
    ASSERT_TRUE(
        pty->WaitUntil([&] { return CountText(pty->Screen(), "cancel pressed") == cancels; },
                       "cancel number " + std::to_string(cancels)));
  }
  EXPECT_EQ(pty->Screen().find("FN = " + folder.path()), std::string::npos) << pty->Screen();
}

TEST_F(DialogPty, SaveAsksBeforeReplacingAndNoReturnsToTheDialog) {
  folder.File("prog.bas");
  Start("prog.bas");
  OpenDialog("save");
  EXPECT_TRUE(pty->WaitForText("Save As"));
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("prog.bas already exists. Do you want to replace it?"));
  pty->Type("n");
  ASSERT_TRUE(pty->WaitForNoText("already exists"));
  EXPECT_NE(pty->Screen().find("Save in:"), std::string::npos) << "No keeps the dialog";
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("already exists"));
  pty->Press(PtyKey::Enter);  // Enter takes the default, No
  ASSERT_TRUE(pty->WaitForNoText("already exists"));
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("already exists"));
  pty->Type("Y");
  EXPECT_TRUE(pty->WaitForText("FN = " + In("prog.bas")));
}

TEST_F(DialogPty, EachTypeGivesItsExtensionAndTheChoiceReachesTheNextDialog) {
  Start("start");
  struct Case {
    int steps_down;  // from the type the dialog opens with
    const char* type;
    const char* typed;
    const char* returned;
  };
  const Case cases[] = {
      {0, "Basic Files (*.BAS)", "first", "first.BAS"},
      {1, "Text Files (*.TXT)", "second", "second.TXT"},
      {1, "All Files (*.*)", "third", "third.BAS"},  // the record's default extension
      {0, "All Files (*.*)", "fourth.", "fourth."},  // a final dot keeps it bare
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    OpenDialog("save");
    TypeName(c.typed);
    if (c.steps_down > 0) {
      pty->Alt('t');
      for (int i = 0; i < c.steps_down; ++i) pty->Press(PtyKey::Down);
    }
    ASSERT_TRUE(pty->WaitForText(std::string("Files of type: [") + c.type));
    pty->Alt('s');
    ASSERT_TRUE(pty->WaitForText("FN = " + In(c.returned)));
  }
}

TEST_F(DialogPty, ATypeChosenThenCancelledIsWhereTheNextDialogStarts) {
  folder.File("prog.bas");
  folder.File("notes.txt");
  Start("prog.bas");
  OpenDialog("load");
  pty->Press(PtyKey::Tab);  // field to types
  pty->Press(PtyKey::Down);
  ASSERT_TRUE(pty->WaitForText("notes.txt"));
  EXPECT_EQ(CountText(pty->Screen(), "prog.bas"), 1u) << "only the field still names it";
  pty->Press(PtyKey::Escape);
  ASSERT_TRUE(pty->WaitForText("cancel pressed"));
  OpenDialog("load");
  EXPECT_TRUE(pty->WaitForText("Files of type: [Text Files (*.TXT)"));
  EXPECT_TRUE(pty->WaitForText("notes.txt"));
}

TEST_F(DialogPty, TheSecondDialogStartsAtTheFirstOnesFolderAndName) {
  folder.File("sub/inner.bas");
  Start("start.bas");
  OpenDialog("load");
  TypeName("sub/inner.bas");
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("FN = " + In("sub/inner.bas")));
  OpenDialog("save");
  EXPECT_TRUE(pty->WaitForText("Save in: " + In("sub/")));
  EXPECT_TRUE(pty->WaitForText("File name:     [inner.bas"));
}

TEST_F(DialogPty, ATypedFolderOpensAndAWildcardBecomesTheFilter) {
  folder.File("sub/a.txt");
  folder.File("sub/b.bas");
  folder.File("sub/deeper/c.bas");
  Start("start.bas");
  OpenDialog("load");
  TypeName("sub");
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("Look in: " + In("sub/")));
  EXPECT_TRUE(pty->WaitForText("deeper/"));
  EXPECT_TRUE(pty->WaitForText("b.bas"));
  EXPECT_EQ(pty->Screen().find("a.txt"), std::string::npos);
  TypeName("*.txt");
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("a.txt"));
  EXPECT_TRUE(pty->WaitForNoText("b.bas"));
  EXPECT_NE(pty->Screen().find("deeper/"), std::string::npos) << "folders stay listed";
  // The list: down to the file, Enter confirms it.
  pty->Alt('i');
  pty->Press(PtyKey::End);
  pty->Press(PtyKey::Enter);
  EXPECT_TRUE(pty->WaitForText("FN = " + In("sub/a.txt")));
}

// After a message the field's text is selected, so typing replaces it; a
// typed filter is shown as the type until a type is chosen again.
TEST_F(DialogPty, AfterAMessageTypingReplacesTheNameAndATypedFilterShows) {
  folder.File("prog.bas");
  folder.File("sub/a.txt");
  folder.File("sub/b.bas");
  Start("prog.bas");
  OpenDialog("load");
  TypeName("missing");
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("missing: file not found"));
  pty->Press(PtyKey::Enter);
  pty->Type("absent");
  ASSERT_TRUE(pty->WaitForText("File name:     [absent "));
  TypeName("sub/*.txt");
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("Look in: " + In("sub/")));
  EXPECT_TRUE(pty->WaitForText("File name:     [*.txt "));
  EXPECT_TRUE(pty->WaitForText("Files of type: [Typed filter: *.txt"));
  EXPECT_TRUE(pty->WaitForText("a.txt"));
  TypeName("*.zzz");
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("No files match *.zzz."));
  pty->Alt('t');
  pty->Press(PtyKey::Up);  // the type it had, chosen again
  ASSERT_TRUE(pty->WaitForText("Files of type: [Basic Files (*.BAS)"));
  EXPECT_TRUE(pty->WaitForText("b.bas"));
  EXPECT_TRUE(pty->WaitForNoText("No files match"));
  pty->Press(PtyKey::Escape);
  ASSERT_TRUE(pty->WaitForText("cancel pressed"));
  OpenDialog("save");
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("prog.bas already exists"));
  pty->Type("n");
  pty->Type("new");
  ASSERT_TRUE(pty->WaitForText("File name:     [new "));
  pty->Press(PtyKey::Enter);
  EXPECT_TRUE(pty->WaitForText("FN = " + In("new.BAS")));
}

TEST_F(DialogPty, BackspaceInTheListGoesUpAndAVanishedFolderIsLeft) {
  folder.File("sub/deeper/x.bas");
  folder.File("top.bas");
  Start("sub/deeper/x.bas");
  OpenDialog("load");
  ASSERT_TRUE(pty->WaitForText("Look in: " + In("sub/deeper/")));
  pty->Alt('i');
  pty->Press(PtyKey::Backspace);
  ASSERT_TRUE(pty->WaitForText("Look in: " + In("sub/")));
  ASSERT_TRUE(pty->WaitForText("deeper/"));
  pty->Press(PtyKey::Enter);  // the selection: back into deeper
  ASSERT_TRUE(pty->WaitForText("Look in: " + In("sub/deeper/")));
  // One step, so the dialog never sees the folder half gone.
  std::filesystem::rename(In("sub"), In("moved"));
  const std::string parent = " Look in: " + folder.path() + "/";
  ASSERT_TRUE(pty->WaitUntil([&] { return pty->Row(1) == parent; }, parent));
  EXPECT_TRUE(pty->WaitForText("no longer exists"));
  EXPECT_TRUE(pty->WaitForText("top.bas"));
}

TEST_F(DialogPty, TheListFollowsKeysTypingAndTheMouse) {
  for (int i = 1; i <= 40; ++i) folder.File("file" + std::to_string(i) + ".bas");
  folder.File("zeta.bas");
  Start("start.bas");
  OpenDialog("load");
  // Natural order: file2 before file10; 24 rows show the first ones only.
  ASSERT_TRUE(pty->WaitForText("file2.bas"));
  EXPECT_EQ(pty->Screen().find("zeta.bas"), std::string::npos);
  pty->Alt('i');
  pty->Press(PtyKey::End);
  ASSERT_TRUE(pty->WaitForText("zeta.bas"));
  EXPECT_TRUE(pty->WaitForText("File name:     [zeta.bas"));
  pty->Press(PtyKey::Home);
  ASSERT_TRUE(pty->WaitUntil([&] { return CountText(pty->Screen(), "zeta.bas") == 1; },
                             "zeta.bas only in the field"));
  pty->Type("FILE3");  // a jump by prefix, ignoring case
  ASSERT_TRUE(pty->WaitForText("File name:     [file3.bas"));
  pty->Type("ze");
  ASSERT_TRUE(pty->WaitForText("File name:     [zeta.bas"));
  pty->Press(PtyKey::PageUp);  // 16 rows show: a page is 15 rows up from zeta, the 42nd
  ASSERT_TRUE(pty->WaitForText("File name:     [file26.bas"));
  pty->Press(PtyKey::Home);
  // The whole top of the list drawn, not only its first rows.
  ASSERT_TRUE(pty->WaitUntil(
      [&] { return pty->Find("file1.bas") && pty->Find("file2.bas") && pty->Find("file3.bas"); },
      "file1.bas to file3.bas"));
  const auto where = pty->Find("file3.bas");
  const auto single = pty->Find("file2.bas");
  ASSERT_TRUE(where.has_value() && single.has_value());
  // Another row than the double click's, which a fast run could otherwise complete early.
  pty->Click(single->first, single->second);
  ASSERT_TRUE(pty->WaitForText("File name:     [file2.bas"));
  // The wheel shows other rows; the selection and the field stay.
  const int first_line = 3;
  const auto first_shown = [&](const std::string& name) {
    return [&, name] { return pty->Row(first_line).find(name) != std::string::npos; };
  };
  for (int i = 0; i < 3; ++i) pty->Wheel(where->first, where->second, true);
  ASSERT_TRUE(pty->WaitUntil(first_shown("file9.bas"), "file9.bas on the first line"));
  EXPECT_TRUE(pty->WaitForText("File name:     [file2.bas"));
  for (int i = 0; i < 30; ++i) pty->Wheel(where->first, where->second, true);
  // No further than the last row at the bottom.
  ASSERT_TRUE(pty->WaitUntil(
      [&] { return pty->Row(first_line + 15).find("zeta.bas") != std::string::npos; },
      "zeta.bas on the last line"));
  for (int i = 0; i < 30; ++i) pty->Wheel(where->first, where->second, false);
  ASSERT_TRUE(pty->WaitUntil(first_shown(".."), ".. on the first line"));
  pty->Click(where->first, where->second, true);
  ASSERT_TRUE(pty->WaitForText("FN = " + In("file3.bas")));
  // A selection scrolled out of sight is still what Enter takes.
  OpenDialog("load");
  pty->Alt('i');
  pty->Press(PtyKey::Down);
  ASSERT_TRUE(pty->WaitForText("File name:     [file1.bas"));
  for (int i = 0; i < 4; ++i) pty->Wheel(where->first, where->second, true);
  ASSERT_TRUE(pty->WaitUntil(first_shown("file12.bas"), "file12.bas on the first line"));
  pty->Press(PtyKey::Enter);
  EXPECT_TRUE(pty->WaitForText("FN = " + In("file1.bas")));
}

TEST_F(DialogPty, TabCompletesInTheFieldThenMovesOn) {
  folder.File("program.bas");
  folder.File("other.bas");
  folder.File("old.bas");
  Start("start.bas");
  OpenDialog("load");
  TypeName("pro");
  pty->Press(PtyKey::Tab);
  ASSERT_TRUE(pty->WaitForText("File name:     [program.bas"));
  pty->Press(PtyKey::Tab);  // nothing more to complete: the type list is next
  pty->Press(PtyKey::Down);
  ASSERT_TRUE(pty->WaitForText("Files of type: [Text Files (*.TXT)"));
  pty->Press(PtyKey::BackTab);
  pty->Type("other");  // back in the field, its text selected and replaced
  ASSERT_TRUE(pty->WaitForText("File name:     [other "));
  // Several fit and nothing more is common: Tab names them, then moves on.
  TypeName("o");
  pty->Press(PtyKey::Tab);
  ASSERT_TRUE(pty->WaitForText("2 names start with o: old.bas, other.bas"));
  pty->Press(PtyKey::Tab);
  pty->Press(PtyKey::Down);
  ASSERT_TRUE(pty->WaitForText("Files of type: [All Files (*.*)"));
}

// The bottom row names the keys that work where the focus is; F1 names them all.
TEST_F(DialogPty, TheKeyRowFollowsTheFocusAndFOneListsEveryKey) {
  Start("start.bas");
  const struct {
    const char* command;
    const char* to;  // Alt key that moves the focus; none: the field, as it opens
    const char* row;
    const char* not_there;
  } cases[] = {
      {"save", "", "Enter:save  Tab:complete  Esc:cancel", "Bksp:up"},
      {"save", "i", "Enter:save  Bksp:up  /:filter  Tab:next", "Tab:complete"},
      {"save", "t", "Enter:list  Up/Down:type", "Bksp:up"},
      {"load", "", "Enter:open  Tab:complete", "Bksp:up"},
      {"load", "i", "Enter:open  Bksp:up", "Enter:save"},
  };
  std::size_t cancelled = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.to);
    OpenDialog(c.command);
    if (*c.to != '\0') pty->Alt(*c.to);
    ASSERT_TRUE(
        pty->WaitUntil([&] { return pty->Row(23).find(c.row) != std::string::npos; }, c.row));
    EXPECT_EQ(pty->Row(23).find(c.not_there), std::string::npos) << pty->Row(23);
    pty->Press(PtyKey::Escape);
    ++cancelled;
    ASSERT_TRUE(pty->WaitUntil(
        [&] { return CountText(pty->Screen(), "cancel pressed") == cancelled; }, "cancel pressed"));
  }
  OpenDialog("load");
  pty->Press(PtyKey::F1);
  ASSERT_TRUE(pty->WaitForText("File name: "));
  EXPECT_TRUE(pty->WaitForText("Ctrl-W"));
  EXPECT_TRUE(pty->WaitUntil([&] { return pty->Row(23).find("Enter:close") != std::string::npos; },
                             "Enter:close"))
      << pty->Row(23);
  pty->Press(PtyKey::End);  // the last section, scrolled to on a 24-row screen
  EXPECT_TRUE(pty->WaitForText("Messages: "));
  pty->Press(PtyKey::Escape);  // closes the list, not the dialog
  ASSERT_TRUE(pty->WaitForNoText("Messages: "));
  EXPECT_TRUE(testing_support::WaitForDialogRead(*pty));
  pty->Press(PtyKey::Escape);
  EXPECT_TRUE(
      pty->WaitUntil([&] { return CountText(pty->Screen(), "cancel pressed") == cancelled + 1; },
                     "cancel pressed"));
}

// Mouse reports the terminal sends as a dialog closes never reach the console
// as a command line: those queued behind the closing key, and those still
// on their way when reporting is turned off.
TEST_F(DialogPty, MouseReportsInFlightAtTheCloseAreNotTypedIntoTheConsole) {
  folder.File("plain.bas");
  Start("plain.bas");
  const std::string taken = "FN = " + In("plain.bas");
  const std::string reports = "\x1b[<0;3;1M\x1b[<0;3;1m\x1b[<64;3;1M";  // on the title row
  for (std::size_t round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    OpenDialog("load");
    ASSERT_NE(pty->Modes().mouse, 0);
    pty->SendAtMouseOff(reports);
    pty->Press(PtyKey::Enter);
    pty->Type(reports);
    ASSERT_TRUE(
        pty->WaitUntil([&] { return CountText(pty->Screen(), taken) == round; }, "the name taken"));
  }
  OpenDialog("load");
  EXPECT_EQ(pty->Screen().find("[<"), std::string::npos) << pty->Screen();
}

// The same on a stop: a shell gets the terminal while the dialog waits, and
// reports still on their way as tracking went off must not reach it, neither
// shown nor waiting to be read at its prompt. A key typed among them was
// meant for the dialog, which has it once continued.
TEST_F(DialogPty, MouseReportsInFlightAtAStopNeverReachTheShell) {
  folder.File("plain.bas");
  PtyOptions options;
  options.job_control = true;
  Start("plain.bas", options);
  OpenDialog("load");
  pty->Ctrl('u');
  // A click on Cancel, which the dialog must not take up as one once back.
  const auto cancel = pty->Find("Cancel");
  ASSERT_TRUE(cancel);
  const std::string at =
      std::to_string(cancel->second + 2) + ";" + std::to_string(cancel->first + 1);
  const std::string reports = "\x1b[<0;" + at + "M\x1b[<0;" + at + "m\x1b[<64;3;1M";
  struct Stop {
    const char* name;
    int signal;  // 0: Ctrl-Z typed
    const char* typed;
  };
  std::string field = "[";
  for (const Stop& stop :
       {Stop{"Ctrl-Z", 0, "a"}, Stop{"SIGTSTP", SIGTSTP, "b"}, Stop{"Ctrl-Z again", 0, "c"}}) {
    SCOPED_TRACE(stop.name);
    ASSERT_TRUE(pty->WaitUntil([&] { return pty->Modes().mouse != 0; }, "mouse reporting on"));
    pty->SendAtMouseOff(reports + stop.typed + reports);
    if (stop.signal == 0) {
      pty->Ctrl('z');
    } else {
      pty->Signal(stop.signal);
    }
    ASSERT_TRUE(pty->WaitUntil([&] { return pty->ProcessState() == 'T'; }, "the stop"));
    ASSERT_TRUE(pty->WaitUntil([&] { return pty->Modes().mouse == 0; }, "mouse reporting off"));
    // What the shell reads up to a line typed after the stop is all that
    // came before it.
    pty->Type("fg\r");
    std::string shell;
    ASSERT_TRUE(pty->WaitUntil(
        [&] {
          shell += pty->ShellReads();
          return shell.find_first_of("\r\n") != std::string::npos;
        },
        "the shell reading its line"));
    EXPECT_EQ(shell.substr(0, shell.size() - 1), "fg");  // the line end as the settings make it
    EXPECT_EQ(pty->Screen().find("[<"), std::string::npos) << pty->Screen();
    pty->Foreground();
    field += stop.typed;
    ASSERT_TRUE(pty->WaitForText("File name:     " + field));
  }
  EXPECT_EQ(pty->Screen().find("[<"), std::string::npos) << pty->Screen();
  pty->Press(PtyKey::Escape);
  EXPECT_TRUE(pty->WaitForText("cancel pressed"));
}

// What a person switches holds for the rest of the run: hidden names, the mouse.
TEST_F(DialogPty, HiddenNamesAndTheMouseStayAsSetForTheNextDialogs) {
  folder.File(".secret.bas");
  folder.File("plain.bas");
  Start("plain.bas");
  OpenDialog("load");
  ASSERT_TRUE(pty->WaitForText("plain.bas"));
  EXPECT_EQ(pty->Screen().find(".secret.bas"), std::string::npos);
  ASSERT_NE(pty->Modes().mouse, 0);
  pty->Alt('h');
  ASSERT_TRUE(pty->WaitForText(".secret.bas"));
  pty->Alt('m');
  ASSERT_TRUE(pty->WaitUntil([&] { return pty->Modes().mouse == 0; }, "mouse reporting off"));
  EXPECT_TRUE(pty->WaitForText("Mouse off"));
  std::size_t cancels = 0;
  const auto cancel = [&] {
    pty->Press(PtyKey::Escape);
    ++cancels;
    return pty->WaitUntil([&] { return CountText(pty->Screen(), "cancel pressed") == cancels; },
                          "cancel number " + std::to_string(cancels));
  };
  ASSERT_TRUE(cancel());
  for (const char* command : {"save", "load"}) {
    SCOPED_TRACE(command);
    OpenDialog(command);
    ASSERT_TRUE(pty->WaitForText(".secret.bas"));
    EXPECT_TRUE(pty->WaitForText("(mouse off)"));
    EXPECT_EQ(pty->Modes().mouse, 0);
    ASSERT_TRUE(cancel());
  }
  OpenDialog("load");
  pty->Alt('h');
  pty->Alt('m');
  ASSERT_TRUE(pty->WaitUntil([&] { return pty->Modes().mouse != 0; }, "mouse reporting on"));
  ASSERT_TRUE(cancel());
  OpenDialog("load");
  ASSERT_TRUE(pty->WaitForText("plain.bas"));
  EXPECT_EQ(pty->Screen().find(".secret.bas"), std::string::npos);
  EXPECT_NE(pty->Modes().mouse, 0);
  EXPECT_EQ(pty->Screen().find("(mouse off)"), std::string::npos);
}

TEST_F(DialogPty, AResizeRedrawsAndTooSmallSaysSo) {
  folder.File("prog.bas");
  Start("prog.bas");
  OpenDialog("load");
  pty->Resize(8, 30);
  ASSERT_TRUE(pty->WaitForText("Terminal too small"));
  pty->Resize(40, 100);
  ASSERT_TRUE(testing_support::WaitForDialogRead(*pty));
  ASSERT_TRUE(pty->WaitUntil(
      [&] {
        const auto at = pty->Find("File name:");
        return at && at->first == 36;
      },
      "the field on the fourth line from the bottom of 40"));
  EXPECT_EQ(pty->Screen().find("too small"), std::string::npos);
  pty->Press(PtyKey::Enter);
  EXPECT_TRUE(pty->WaitForText("FN = " + In("prog.bas")));
}

TEST_F(DialogPty, CommandsFromAPipeWithTheDialogOnTheTerminal) {
  folder.File("prog.bas");
  PtyOptions options;
  options.directory = folder.path();
  options.arguments = {In("prog.bas")};
  options.input = StreamKind::Pipe;
  options.output = StreamKind::Pipe;
  PtySession session(options);
  ASSERT_TRUE(session.WaitForOutput(kBanner));
  session.WriteInput("load\n");
  ASSERT_TRUE(testing_support::WaitForDialogRead(session));
  session.Press(PtyKey::Enter);
  ASSERT_TRUE(session.WaitForOutput("FN = " + In("prog.bas") + "\r\n>\r\n"));
  EXPECT_EQ(session.Screen().find("FN ="), std::string::npos) << "output stays on the pipe";
  session.WriteInput("save\n");
  ASSERT_TRUE(session.WaitForText("Save As"));
  session.Press(PtyKey::Escape);
  ASSERT_TRUE(session.WaitForOutput("cancel pressed\r\n"));
  session.WriteInput("quit\n");
  ExitStatus status;
  ASSERT_TRUE(session.WaitForExit(status));
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
}

// Each key costs the same whatever the field holds, and the field stops at
// the path limit, so a paste far past it is taken in quickly and Esc, typed
// after it, still cancels.
TEST_F(DialogPty, AHugePasteIsTakenInQuicklyAndStopsAtThePathLimit) {
  Start();
  OpenDialog("load");
  pty->Ctrl('u');
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(pty->Paste(std::string(100 * 1024, 'a'), std::chrono::minutes(2)));
  pty->Press(PtyKey::Escape);
  ASSERT_TRUE(pty->WaitForText("cancel pressed", std::chrono::minutes(2)));
  const auto ms = [](auto duration) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
  };
  RecordProperty("paste_and_escape_ms", ms(std::chrono::steady_clock::now() - started));
  RecordProperty("program_cpu_ms", ms(pty->CpuTime()));
}

// Two-byte characters up to the limit: the field keeps whole ones, says why
// it stopped, and shows the end that is typed.
TEST_F(DialogPty, TheFieldStopsAtThePathLimitWithAMessage) {
  Start();
  OpenDialog("save");
  pty->Ctrl('u');
  std::string pasted;
  for (int i = 0; i < 200; ++i) pasted += "\xC3\xA9";
  ASSERT_TRUE(pty->Paste(pasted + "z"));
  ASSERT_TRUE(pty->WaitForText("The file name can take at most 260 bytes"));
  // 130 of them fit; the field's end shows, with no half character.
  const std::string row = pty->Row(pty->Find("File name:")->first);
  EXPECT_NE(row.find("\xC3\xA9\xC3\xA9 ]"), std::string::npos) << row;
  EXPECT_EQ(row.find("\\x"), std::string::npos) << row;
  pty->Ctrl('u');
  pty->Type("ok");
  ASSERT_TRUE(pty->WaitForNoText("at most 260 bytes"));
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("FN = " + In("ok.BAS")));
}

TEST(DialogWithoutTerminal, ReportsCancel) {
  // No controlling terminal at all: the call returns zero at once.
  TempFolder folder;
  const std::string output = folder.path() + "/out";
  const std::string command =
      std::string("printf 'load\\nquit\\n' | setsid ") + FILEDLG_EXE + " > " + output + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_NE(testing_support::ReadWholeFile(output).find("cancel pressed\r\n>\r\n"),
            std::string::npos);
}

constexpr char kLatin1[] = "en_US.ISO-8859-1";

struct HostileName {
  const char* label;
  std::string name;   // without the folder
  std::string shown;  // what the list must show for it
  std::string lang = "C.UTF-8";
};

std::string HostileLabel(const ::testing::TestParamInfo<HostileName>& param) {
  return param.param.label;
}

class HostileNames : public DialogPty, public ::testing::WithParamInterface<HostileName> {};

TEST_P(HostileNames, AreShownSafelyAndReturnedExactly) {
  const HostileName& c = GetParam();
  folder.File("only/" + c.name);
  const std::string output = folder.path() + "/stdout";
  PtyOptions options;
  options.output = StreamKind::File;
  options.output_file = output;
  options.directory = folder.path();
  options.arguments = {In("only/start")};
  options.lang = c.lang;
  pty = std::make_unique<PtySession>(options);
  pty->Type("load\r");
  ASSERT_TRUE(testing_support::WaitForDialogRead(*pty));
  if (!c.name.ends_with(".bas")) {
    pty->Ctrl('u');
    pty->Type("*\r");  // every name
  }
  pty->Alt('i');
  pty->Press(PtyKey::End);  // the one file
  ASSERT_TRUE(pty->WaitForText(c.shown));
  EXPECT_EQ(pty->title(), "") << "no sequence in a name reached the terminal";
  EXPECT_EQ(pty->bells(), 0);
  const std::string written = ConfirmAndQuit(output);
  EXPECT_NE(written.find("FN = " + In("only/" + c.name) + "\r\n"), std::string::npos) << written;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileNames,
    ::testing::Values(
        HostileName{"csi", "red\x1b[31mX.bas", "red\\x1b[31mX.bas"},
        HostileName{"osc", "t\x1b]0;pwned\x07.bas", "t\\x1b]0;pwned\\a.bas"},
        HostileName{"bell", "ding\x07.bas", "ding\\a.bas"},
        HostileName{"tab", "a\tb.bas", "a\\tb.bas"},
        HostileName{"newline", "two\nlines.bas", "two\\nlines.bas"},
        HostileName{"invalid", "bad\xff\xfe.bas", "bad\\xff\\xfe.bas"},
        HostileName{"backslash", "back\\x1b.bas", "back\\\\x1b.bas"},
        HostileName{"wide", "\xe6\x97\xa5\xe6\x9c\xac.bas", "\xe6\x97\xa5\xe6\x9c\xac.bas"},
        HostileName{"c1",
                    "c1\xc2\x9b"
                    "2J.bas",
                    "c1\\xc2\\x9b2J.bas"},
        // Names that would look like others.
        HostileName{"zero_width", "zw\xe2\x80\x8bx.bas", "zw\\xe2\\x80\\x8bx.bas"},
        HostileName{"no_break_space",
                    "a\xc2\xa0"
                    "b.bas",
                    "a\\xc2\\xa0b.bas"},
        HostileName{"blank_at_end", "trail ", "trail\\x20"},
        HostileName{"blank_at_start", " lead.bas", "\\x20lead.bas"},
        HostileName{"blanks_only", "  ", "\\x20\\x20"},
        // Where the locale cannot show a byte.
        HostileName{"c_locale_utf8", "caf\xc3\xa9.bas", "caf\\xc3\\xa9.bas", "C"},
        HostileName{"latin1_c1",
                    "csi\x9b"
                    "2J.bas",
                    "csi\\x9b2J.bas", kLatin1},
        // Sent as it is, to a terminal that reads ISO-8859-1.
        HostileName{"latin1_letter", "caf\xe9.bas", "caf\xc3\xa9.bas", kLatin1},
        HostileName{"latin1_no_break_space", "nb\xa0sp.bas", "nb\\xa0sp.bas", kLatin1}),
    HostileLabel);

// Bytes typed in a locale that is not UTF-8 are kept as they are, and so
// are the keys that come with them: what is typed names the file on disk.
struct TypedBytes {
  const char* label;
  const char* lang;
  std::string name;  // typed, and the file's name
};

TEST_F(DialogPty, BytesTypedInASingleByteLocaleAreKeptAsTheyAre) {
  const TypedBytes cases[] = {
      // A UTF-8 terminal with LANG=C: each byte of a character on its own.
      {"C, UTF-8 letter", "C", "caf\xc3\xa9.bas"},
      {"C, a byte in the C1 range", "C", "\xc5\x9bwi\xc4\x99ty.bas"},
      {"C, Latin-1 bytes", "C", "na\xefve \xe9t\xe9.bas"},
      {"ISO-8859-1 letters", kLatin1, "caf\xe9 na\xefve.bas"},
      {"ISO-8859-1 no-break space and sign", kLatin1,
       "a\xa0\xa7"
       "b.bas"},
  };
  for (const TypedBytes& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder here;
    here.File(c.name);
    const std::string output = here.path() + "/stdout";
    PtyOptions options;
    options.output = StreamKind::File;
    options.output_file = output;
    options.directory = here.path();
    options.arguments = {here.path() + "/start"};
    options.lang = c.lang;
    pty = std::make_unique<PtySession>(options);
    pty->Type("load\r");
    ASSERT_TRUE(testing_support::WaitForDialogRead(*pty));
    TypeName(c.name);  // in one write, so the bytes come together with the rest
    const std::string written = ConfirmAndQuit(output);
    EXPECT_NE(written.find("FN = " + here.path() + "/" + c.name + "\r\n"), std::string::npos)
        << written;
    pty.reset();
  }
}

enum class Ending { Confirm, Cancel, Interrupt, Terminate, HangUp, Crash };

std::string EndingLabel(const ::testing::TestParamInfo<Ending>& param) {
  constexpr const char* kLabels[] = {"Confirm",   "Cancel", "Interrupt",
                                     "Terminate", "HangUp", "Crash"};
  return kLabels[static_cast<int>(param.param)];
}

class TerminalRestored : public DialogPty, public ::testing::WithParamInterface<Ending> {};

TEST_P(TerminalRestored, AfterTheDialogEnds) {
  folder.File("prog.bas");
  PtyOptions options;
  // A sanitizer's crash report would scroll the screen that is checked.
  options.errors = StreamKind::File;
  options.errors_file = folder.path() + "/stderr";
  Start("prog.bas", options);
  const TerminalModes before = pty->Modes();
  ASSERT_FALSE(before.alternate_screen);
  OpenDialog("load");
  const TerminalModes during = pty->Modes();
  EXPECT_TRUE(during.alternate_screen);
  EXPECT_NE(during.mouse, 0);
  EXPECT_EQ(during.attributes.c_lflag & ICANON, 0u);

  const Ending ending = GetParam();
  ExitStatus status;
  switch (ending) {
    case Ending::Confirm:
      pty->Press(PtyKey::Enter);
      ASSERT_TRUE(pty->WaitForText("FN = "));
      break;
    case Ending::Cancel:
      pty->Press(PtyKey::Escape);
      ASSERT_TRUE(pty->WaitForText("cancel pressed"));
      break;
    case Ending::Interrupt:
    case Ending::Terminate:
    case Ending::HangUp: {
      const int signal = ending == Ending::Interrupt   ? SIGINT
                         : ending == Ending::Terminate ? SIGTERM
                                                       : SIGHUP;
      pty->Signal(signal);
      ASSERT_TRUE(pty->WaitForExit(status));
      EXPECT_EQ(status.signal, signal) << "the signal's usual effect after the terminal is back";
      break;
    }
    case Ending::Crash:
      pty->Signal(SIGSEGV);
      ASSERT_TRUE(pty->WaitForExit(status));
      // Under the sanitizers their own handler reports and exits instead.
      EXPECT_TRUE(status.signal == SIGSEGV || (status.exited && status.code != 0));
      break;
  }
  ExpectTerminalRestored(*pty, before);
  const std::string screen = pty->Screen();
  EXPECT_NE(screen.find(kBanner), std::string::npos) << screen;
  EXPECT_EQ(screen.find("File name:"), std::string::npos) << screen;
}

INSTANTIATE_TEST_SUITE_P(Endings, TerminalRestored,
                         ::testing::Values(Ending::Confirm, Ending::Cancel, Ending::Interrupt,
                                           Ending::Terminate, Ending::HangUp, Ending::Crash),
                         EndingLabel);

}  // namespace
