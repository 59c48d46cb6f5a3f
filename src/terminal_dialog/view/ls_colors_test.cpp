#include "terminal_dialog/view/ls_colors.h"

#include <gtest/gtest.h>

namespace terminal_dialog {
namespace {

using file_dialog::EntryKind;

TextStyle Style(int foreground, int background = TextStyle::kDefault, bool bold = false) {
  TextStyle style;
  style.foreground = foreground;
  style.background = background;
  style.bold = bold;
  return style;
}

TEST(ParseSgrTest, ReadsWhatLsColorsHoldsAndRefusesTheRest) {
  TextStyle reverse;
  reverse.reverse = true;
  TextStyle underlined_dim;
  underlined_dim.underline = true;
  underlined_dim.dim = true;
  const std::pair<const char*, TextStyle> good[] = {
      {"01;34", Style(4, TextStyle::kDefault, true)},
      {"40;33;01", Style(3, 0, true)},
      {"38;5;208", Style(208)},
      {"48;2;255;0;0", Style(TextStyle::kDefault, 196)},
      {"38;2;0;95;135", Style(16 + 6 * 1 + 2)},
      {"91", Style(9)},
      {"104", Style(TextStyle::kDefault, 12)},
      {"7", reverse},
      {"04;02", underlined_dim},
      {"01;34;0;32", Style(2)},  // 0 resets what came before
      {"1;22", Style(TextStyle::kDefault)},
      {"00", {}},
      {"", {}},
      {"9;31", Style(1)},  // strike-through left out, the colour kept
  };
  for (const auto& [text, want] : good) {
    TextStyle got = Style(7, 7, true);
    EXPECT_TRUE(ParseSgr(text, got)) << text;
    EXPECT_EQ(got, want) << text;
  }
  const char* bad[] = {"31;1x",    "38;5", "38;2;1;2", "38;5;256", "300",
                       "\x1b[31m", "-1",   "01;34 ",   "38;7;1"};
  for (const char* text : bad) {
    TextStyle kept = Style(5);
    EXPECT_FALSE(ParseSgr(text, kept)) << text;
    EXPECT_EQ(kept, Style(5)) << text;
  }
}

TEST(EntryColorsTest, DefaultsForEachKind) {
  const EntryColors colors;
  EXPECT_EQ(colors.StyleOf(EntryKind::Folder, "sub"), Style(4, TextStyle::kDefault, true));
  EXPECT_EQ(colors.StyleOf(EntryKind::LinkToFile, "x"), Style(6, TextStyle::kDefault, true));
  EXPECT_EQ(colors.StyleOf(EntryKind::BrokenLink, "x"), Style(1, 0, true));
  EXPECT_EQ(colors.StyleOf(EntryKind::Fifo, "p"), Style(3, 0));
  EXPECT_EQ(colors.StyleOf(EntryKind::Executable, "run"), Style(2, TextStyle::kDefault, true));
  EXPECT_TRUE(colors.StyleOf(EntryKind::File, "prog.bas").plain());
  EXPECT_TRUE(colors.StyleOf(EntryKind::Unknown, "x").plain());
  EXPECT_EQ(EntryColors("").StyleOf(EntryKind::Folder, "sub"),
            colors.StyleOf(EntryKind::Folder, "sub"));
}

TEST(EntryColorsTest, LsColorsByKindAndEnding) {
  const EntryColors colors(
      "di=01;31:ln=target:*.bas=32:*.BAS=33:*README=35:fi=36:ex=\x1b]0;owned\x07:so=00:"
      "junk:=:*=1:cd=38;5;99");
  struct Case {
    EntryKind kind;
    const char* name;
    TextStyle want;
  };
  const Case cases[] = {
      {EntryKind::Folder, "sub", Style(1, TextStyle::kDefault, true)},
      // ln=target: a link takes the colour its target would have.
      {EntryKind::LinkToFolder, "to_sub", Style(1, TextStyle::kDefault, true)},
      {EntryKind::LinkToFile, "to.bas", Style(2)},
      {EntryKind::File, "prog.bas", Style(2)},
      {EntryKind::File, "PROG.BAS", Style(3)},
      // No ending in the same case: the last one given of the others.
      {EntryKind::File, "prog.Bas", Style(3)},
      {EntryKind::File, "README", Style(5)},
      {EntryKind::File, "notes.txt", Style(6)},
      // An ending does not colour what is not a plain file.
      {EntryKind::Executable, "run.bas", Style(2, TextStyle::kDefault, true)},
      {EntryKind::Socket, "s", {}},
      {EntryKind::Device, "null", Style(99)},
      {EntryKind::Fifo, "p", Style(3)},  // left out: ls's own colour for it, 33
  };
  for (const Case& c : cases) EXPECT_EQ(colors.StyleOf(c.kind, c.name), c.want) << c.name;

  // A later ln with colours undoes ln=target.
  const EntryColors again("ln=target:ln=01;35");
  EXPECT_EQ(again.StyleOf(EntryKind::LinkToFolder, "x"), Style(5, TextStyle::kDefault, true));
}

// The modes' kinds, each in ls's order before the next.
TEST(EntryColorsTest, ModesGoInLsOrder) {
  using namespace file_dialog::entry_marks;
  auto details = [](EntryKind kind, std::uint8_t marks, EntryKind target = EntryKind::Unknown) {
    file_dialog::EntryDetails entry;
    entry.kind = kind;
    entry.marks = marks;
    entry.target = target;
    return entry;
  };
  const EntryColors defaults;
  const EntryColors passing("tw=00:su=0:ex=:mh=01;33:*.tar=31:ln=target");
  const struct {
    const EntryColors& colors;
    file_dialog::EntryDetails entry;
    const char* name;
    TextStyle want;
  } cases[] = {
      {defaults, details(EntryKind::Folder, kSticky | kOtherWritable), "tmp", Style(0, 2)},
      {defaults, details(EntryKind::Folder, kOtherWritable), "drop", Style(4, 2)},
      {defaults, details(EntryKind::Folder, kSticky), "st", Style(7, 4)},
      {defaults, details(EntryKind::File, kSetuid | kSetgid), "x", Style(7, 1)},
      {defaults, details(EntryKind::Executable, kSetgid), "x", Style(0, 3)},
      {defaults, details(EntryKind::File, kManyLinks), "x", {}},  // mh unset: as any file
      {passing, details(EntryKind::Folder, kSticky | kOtherWritable), "tmp", Style(4, 2)},
      {passing, details(EntryKind::File, kSetuid | kManyLinks), "x.tar", Style(3, -1, true)},
      {passing, details(EntryKind::Executable, 0), "run.tar", Style(1)},
      {passing, details(EntryKind::LinkToFile, kSetgid, EntryKind::Executable), "to", Style(0, 3)},
      {passing, details(EntryKind::LinkToFolder, kSticky, EntryKind::Folder), "to", Style(7, 4)},
      {passing, details(EntryKind::BrokenLink, 0), "gone", {}},  // or left out, ln=target
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.colors.StyleOf(c.entry, c.name), c.want)
        << c.name << " " << static_cast<int>(c.entry.marks);
  }
}

TEST(ColorsWantedTest, NoColorAndTerminalWithoutColours) {
  EXPECT_TRUE(ColorsWanted(nullptr, true));
  EXPECT_TRUE(ColorsWanted("", true));  // set but empty does not count
  EXPECT_FALSE(ColorsWanted("1", true));
  EXPECT_FALSE(ColorsWanted("0", true));
  EXPECT_FALSE(ColorsWanted(nullptr, false));
}

}  // namespace
}  // namespace terminal_dialog
