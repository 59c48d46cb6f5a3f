#include "terminal_dialog/model/line_edit.h"

#include <gtest/gtest.h>

namespace terminal_dialog {
namespace {

TEST(LineEdit, SelectedInitialTextIsReplacedByTyping) {
  LineEdit edit;
  edit.SetText("prog.bas", true);
  EXPECT_TRUE(edit.all_selected());
  edit.Insert("x");
  EXPECT_EQ(edit.text(), "x");
  EXPECT_EQ(edit.cursor(), 1u);
  EXPECT_FALSE(edit.all_selected());
  edit.Insert("y");
  EXPECT_EQ(edit.text(), "xy");
}

TEST(LineEdit, SelectedTextGoesWithBackspaceOrDelete) {
  for (bool use_delete : {false, true}) {
    LineEdit edit;
    edit.SetText("prog.bas", true);
    use_delete ? edit.Delete() : edit.Backspace();
    EXPECT_EQ(edit.text(), "") << (use_delete ? "Delete" : "Backspace");
  }
}

TEST(LineEdit, MovingKeepsTheTextAndEndsTheSelection) {
  LineEdit edit;
  edit.SetText("abc", true);
  edit.Left();  // to the selection's start, as the platform does
  EXPECT_EQ(edit.cursor(), 0u);
  edit.Insert("x");
  EXPECT_EQ(edit.text(), "xabc");
  edit.SetText("abc", true);
  edit.End();
  edit.Insert("d");
  EXPECT_EQ(edit.text(), "abcd");
}

TEST(LineEdit, EditsInTheMiddle) {
  LineEdit edit;
  edit.SetText("hello", false);
  edit.Home();
  edit.Right();
  edit.Right();
  edit.Insert("XY");
  EXPECT_EQ(edit.text(), "heXYllo");
  edit.Backspace();
  EXPECT_EQ(edit.text(), "heXllo");
  edit.Delete();
  EXPECT_EQ(edit.text(), "heXlo");
  EXPECT_EQ(edit.cursor(), 3u);
  edit.KillToEnd();
  EXPECT_EQ(edit.text(), "heX");
  edit.Home();
  edit.Backspace();  // nothing before the start
  edit.End();
  edit.Delete();  // nothing after the end
  EXPECT_EQ(edit.text(), "heX");
}

TEST(LineEdit, CtrlUClearsWhereverTheCursorIs) {
  LineEdit edit;
  edit.SetText("some/name.txt", false);
  edit.Left();
  edit.Clear();
  EXPECT_EQ(edit.text(), "");
  EXPECT_EQ(edit.cursor(), 0u);
  edit.Insert("n");
  EXPECT_EQ(edit.text(), "n");
}

TEST(LineEdit, DeleteWordStopsAtSlash) {
  LineEdit edit;
  edit.SetText("dir/sub/name", false);
  edit.DeleteWordBack();
  EXPECT_EQ(edit.text(), "dir/sub/");
  edit.DeleteWordBack();
  EXPECT_EQ(edit.text(), "dir/");
}

// Ctrl-Left and Ctrl-Right stop where Ctrl-W would cut.
TEST(LineEdit, WordMovesStopAtBlanksAndSlashes) {
  LineEdit edit;
  edit.SetText("my dir/\xc3\xa9t\xc3\xa9 x", true);
  edit.WordLeft();
  EXPECT_EQ(edit.cursor(), 13u);
  EXPECT_FALSE(edit.all_selected());
  edit.WordLeft();
  EXPECT_EQ(edit.cursor(), 7u);
  edit.WordLeft();
  edit.WordLeft();
  EXPECT_EQ(edit.cursor(), 0u);
  edit.WordLeft();
  EXPECT_EQ(edit.cursor(), 0u);
  edit.WordRight();
  EXPECT_EQ(edit.cursor(), 2u);
  edit.WordRight();
  EXPECT_EQ(edit.cursor(), 6u);
  edit.WordRight();
  EXPECT_EQ(edit.cursor(), 12u);
  edit.WordRight();
  edit.WordRight();
  EXPECT_EQ(edit.cursor(), edit.text().size());
}

TEST(LineEdit, StepsOverWholeCharacters) {
  struct Case {
    const char* text;
    std::size_t steps_back;  // Left presses from the end to the start
  };
  const Case cases[] = {
      {"\xc3\xa9t\xc3\xa9", 3},         // é t é
      {"\xe6\x97\xa5\xe6\x9c\xac", 2},  // two CJK characters
      {"\xf0\x9f\x98\x80", 1},          // one four-byte character
      {"a\xff\xfe", 3},                 // invalid bytes count one each
      {"\xe6\x97", 2},                  // a cut-off sequence is two bytes
      {"\xc0\xaf", 2},                  // an overlong form is not one character
  };
  for (const Case& c : cases) {
    LineEdit edit;
    edit.SetText(c.text, false);
    std::size_t steps = 0;
    while (edit.cursor() > 0) {
      edit.Left();
      ++steps;
    }
    EXPECT_EQ(steps, c.steps_back) << c.text;
  }
}

TEST(LineEdit, BackspaceRemovesOneWholeCharacter) {
  LineEdit edit;
  edit.SetText("a\xe6\x97\xa5", false);
  edit.Backspace();
  EXPECT_EQ(edit.text(), "a");
  edit.SetText("a\xff", false);
  edit.Backspace();
  EXPECT_EQ(edit.text(), "a");
  edit.SetText("\xc3\xa9x", false);
  edit.Home();
  edit.Delete();
  EXPECT_EQ(edit.text(), "x");
}

}  // namespace
}  // namespace terminal_dialog
