// The dialog's details, orders, filter, places, drop-downs, new folders and
// mouse, in a pseudo-terminal as a person meets them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/temp_folder.h"
#include "testing/terminal_emulator.h"

namespace {

using testing_support::PtyKey;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::TempFolder;

constexpr std::int64_t kNov2023 = 1700000000;  // 2023-11-14 22:13:20 UTC

class DetailsPty : public ::testing::Test {
 protected:
  // The program in the folder, with its start file there; the environment's
  // extra variables (TZ is UTC, so dates read the same everywhere).
  void Start(int cols = 80, std::vector<std::string> environment = {}, PtyOptions options = {}) {
    options.directory = folder.path();
    options.arguments = {folder.path() + "/start.bas"};
    options.cols = cols;
    options.environment.push_back("TZ=UTC");
    for (std::string& variable : environment) options.environment.push_back(std::move(variable));
    pty = std::make_unique<PtySession>(std::move(options));
    ASSERT_TRUE(pty->WaitForText(testing_support::kBanner));
  }

  void Open(const char* command = "load") {
    pty->Type(std::string(command) + "\r");
    ASSERT_TRUE(pty->WaitForText("File name:"));
  }

  // All Files, chosen from the type list's drop-down.
  void AllFiles() {
    pty->Alt('t');
    pty->Press(PtyKey::Enter);
    ASSERT_TRUE(pty->WaitForText("* Basic Files (*.BAS)"));
    pty->Press(PtyKey::End);
    pty->Press(PtyKey::Enter);
    ASSERT_TRUE(pty->WaitForText("Files of type: [All Files (*.*)"));
  }

  std::string File(const std::string& name, std::size_t bytes) {
    const std::string path = folder.File(name, std::string(bytes, 'x'));
    struct timespec times[2] = {{kNov2023, 0}, {kNov2023, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    return path;
  }

  std::string In(const std::string& name) const { return folder.path() + "/" + name; }

  // The screen row that shows text, and the text of that row.
  std::string RowWith(const std::string& text) {
    const auto at = pty->Find(text);
    return at ? pty->Row(at->first) : std::string();
  }

  TempFolder folder;
  std::unique_ptr<PtySession> pty;
};

TEST_F(DetailsPty, ColumnsGoAsTheTerminalNarrowsAndTheNameKeepsItsRoom) {
  File("prog.bas", 3000);
  File(std::string(60, 'n') + ".bas", 10);
  struct Case {
    int cols;
    bool size, date;
  };
  for (const Case& c : {Case{80, true, true}, Case{60, true, false}, Case{40, false, false}}) {
    SCOPED_TRACE(c.cols);
    Start(c.cols);
    Open();
    ASSERT_TRUE(pty->WaitForText("prog.bas"));
    // The details come after the names, once looked up.
    if (c.size) {
      EXPECT_TRUE(pty->WaitForText("3.0 KB"));
    }
    if (c.date) {
      EXPECT_TRUE(pty->WaitForText("2023-11-14 22:13"));
    }
    const std::string row = RowWith("prog.bas");
    EXPECT_EQ(row.find("3.0 KB") != std::string::npos, c.size) << row;
    EXPECT_EQ(row.find("2023-11-14 22:13") != std::string::npos, c.date) << row;
    EXPECT_EQ(pty->Screen().find("Size") != std::string::npos, c.size);
    EXPECT_EQ(pty->Screen().find("Modified") != std::string::npos, c.date);
    // A long name is cut in its middle, its end in sight.
    const std::string long_row = RowWith("nnn");
    EXPECT_NE(long_row.find("n\xE2\x80\xA6n"), std::string::npos) << long_row;
    EXPECT_NE(long_row.find("nnnnnnnn.bas"), std::string::npos) << long_row;
    pty->Type("\x1b");
    ASSERT_TRUE(pty->WaitForText("cancel pressed"));
    pty.reset();
  }
  // Alt-D puts the columns away; the selected entry's details show below.
  Start(80);
  Open();
  pty->Alt('i');
  pty->Press(PtyKey::End);  // prog.bas, after the long name in natural order
  ASSERT_TRUE(pty->WaitForText("3,000 bytes  2023-11-14 22:13:20  -rw-r--r--"));
  pty->Alt('d');
  ASSERT_TRUE(pty->WaitForText("Details hidden"));
  EXPECT_EQ(RowWith("prog.bas").find("3.0 KB"), std::string::npos);
  EXPECT_EQ(pty->Screen().find("3,000 bytes"), std::string::npos);
}

// A socket entry, left in the folder after its descriptor is closed.
void MakeSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

TEST_F(DetailsPty, KindsAreMarkedAndAFifoASocketAndABrokenLinkAreChosenWithoutHanging) {
  folder.Folder("sub");
  std::filesystem::create_symlink(In("sub"), In("to_sub"));
  std::filesystem::create_symlink(In("gone"), In("broken"));
  ASSERT_EQ(mkfifo(In("pipe").c_str(), 0644), 0);
  MakeSocket(In("sock"));
  File("run.sh", 4);
  chmod(In("run.sh").c_str(), 0755);
  Start();
  Open();
  AllFiles();
  for (const char* shown : {"sub/", "to_sub@/", "broken@!", "pipe|", "sock=", "run.sh*"}) {
    EXPECT_TRUE(pty->WaitForText(std::string("\xE2\x94\x82 ") + shown)) << shown;
  }
  // Opening none of them: their paths come back at once.
  for (const char* name : {"pipe", "sock"}) {
    pty->Alt('n');
    pty->Ctrl('u');
    pty->Type(std::string(name) + "\r");
    ASSERT_TRUE(pty->WaitForText("FN = " + In(name))) << name;
    Open();
  }
  // A link to nothing is no file to open, nor one to save through: its
  // target is named, and not made.
  const std::string says = "broken is a link to " + In("gone") + ", which does not exist.";
  pty->Alt('n');
  pty->Ctrl('u');
  pty->Type("broken\r");
  ASSERT_TRUE(pty->WaitForText(says));
  pty->Press(PtyKey::Enter);
  pty->Press(PtyKey::Escape);
  ASSERT_TRUE(pty->WaitForText("cancel pressed"));
  Open("save");
  pty->Ctrl('u');
  pty->Type("\"broken\"\r");
  ASSERT_TRUE(pty->WaitForText("Choose another name, or save as its target."));
  EXPECT_NE(pty->Screen().find(says), std::string::npos);
  pty->Press(PtyKey::Enter);
  pty->Ctrl('u');
  pty->Type(In("gone") + "\r");
  EXPECT_TRUE(pty->WaitForText("FN = " + In("gone")));
  EXPECT_FALSE(std::filesystem::exists(In("gone")));
}

TEST_F(DetailsPty, ColoursFollowLsColorsAndGoWithNoColorOrATerminalWithout) {
  folder.Folder("sub");
  File("prog.bas", 1);
  struct Case {
    std::vector<std::string> environment;
    const char* term;
    int folder_colour, bas_colour;
    bool folder_bold;
  };
  const Case cases[] = {
      {{}, "xterm-256color", 4, -1, true},  // the defaults: folders bold blue
      {{"LS_COLORS=di=00;31:*.bas=38;5;208"}, "xterm-256color", 1, 208, false},
      {{"LS_COLORS=di=01;31", "NO_COLOR=1"}, "xterm-256color", -1, -1, false},
      {{"NO_COLOR="}, "xterm-256color", 4, -1, true},  // set but empty counts for nothing
      {{}, "vt100", -1, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + (c.environment.empty() ? "" : " " + c.environment[0]));
    PtyOptions options;
    options.term = c.term;
    Start(80, c.environment, options);
    Open();
    ASSERT_TRUE(pty->WaitForText("sub/"));
    const auto sub = pty->Find("sub/");
    const auto prog = pty->Find("prog.bas");
    ASSERT_TRUE(sub && prog);
    // The colours go by each entry's kind, drawn once it is looked up.
    pty->WaitUntil(
        [&] {
          return pty->LookAt(sub->first, sub->second).foreground == c.folder_colour &&
                 pty->LookAt(prog->first, prog->second).foreground == c.bas_colour;
        },
        "the colours of the kinds");
    EXPECT_EQ(pty->LookAt(sub->first, sub->second).foreground, c.folder_colour);
    if (std::string(c.term) != "vt100") {
      EXPECT_EQ(pty->LookAt(sub->first, sub->second).bold, c.folder_bold);
    }
    EXPECT_EQ(pty->LookAt(prog->first, prog->second).foreground, c.bas_colour);
    // The mark after a name is not coloured.
    EXPECT_EQ(pty->LookAt(sub->first, sub->second + 3).foreground, -1);
    pty->Press(PtyKey::Escape);
    ASSERT_TRUE(pty->WaitForText("cancel pressed"));
    pty.reset();
  }
}

// How ls --color=always draws each name of the folder with that LS_COLORS,
// read back from a terminal of the same kind as the dialog's.
std::map<std::string, testing_support::TerminalEmulator::CellLook> LsLooks(
    const std::string& folder, const std::string& ls_colors,
    const std::vector<std::string>& names) {
  const std::string command =
      "cd '" + folder + "' && LS_COLORS='" + ls_colors + "' ls --color=always -1 -U";
  FILE* ls = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  for (std::size_t got; ls != nullptr && (got = fread(buffer, 1, sizeof buffer, ls)) > 0;) {
    out.append(buffer, got);
  }
  if (ls != nullptr) pclose(ls);
  testing_support::TerminalEmulator screen(40, 80, testing_support::TerminalType::Xterm, true,
                                           [](std::string_view) {});
  for (char c : out) screen.Feed(c == '\n' ? std::string_view("\r\n") : std::string_view(&c, 1));
  std::map<std::string, testing_support::TerminalEmulator::CellLook> looks;
  for (const std::string& name : names) {
    if (const auto at = screen.Find(name)) looks[name] = screen.LookAt(at->first, at->second);
  }
  return looks;
}

bool SameLook(const testing_support::TerminalEmulator::CellLook& a,
              const testing_support::TerminalEmulator::CellLook& b) {
  return a.foreground == b.foreground && a.background == b.background && a.bold == b.bold &&
         a.underline == b.underline && a.reverse == b.reverse;
}

// Each kind ls colours apart gets the colour ls gives it with the same
// LS_COLORS, in ls's order of precedence.
TEST_F(DetailsPty, EachKindIsColouredAsLsColoursIt) {
  struct Made {
    const char* name;
    mode_t mode;
  };
  for (const Made& dir : {Made{"sticky_ow", 01777}, Made{"only_ow", 0777},
                          Made{"sticky_only", 01755}, Made{"plain_dir", 0755}}) {
    folder.Folder(dir.name);
    ASSERT_EQ(chmod(In(dir.name).c_str(), dir.mode), 0);
  }
  for (const Made& file :
       {Made{"setuid_file", 04644}, Made{"setgid_exec", 02755}, Made{"exec_file", 0755},
        Made{"linked.tar", 0644}, Made{"plain.tar", 0644}}) {
    File(file.name, 1);
    ASSERT_EQ(chmod(In(file.name).c_str(), file.mode), 0);
  }
  ASSERT_EQ(link(In("linked.tar").c_str(), In("second_name").c_str()), 0);
  std::filesystem::create_symlink("nowhere", In("dangling"));
  std::filesystem::create_symlink("sticky_ow", In("to_sticky"));
  std::filesystem::create_symlink("exec_file", In("to_exec"));
  const std::vector<std::string> names = {"sticky_ow",   "only_ow",     "sticky_only", "plain_dir",
                                          "setuid_file", "setgid_exec", "exec_file",   "linked.tar",
                                          "second_name", "plain.tar",   "dangling",    "to_sticky",
                                          "to_exec"};
  const char* const cases[] = {
      // dircolors' own
      "rs=0:di=01;34:ln=01;36:mh=00:pi=40;33:so=01;35:do=01;35:bd=40;33;01:cd=40;33;01:"
      "or=40;31;01:mi=00:su=37;41:sg=30;43:ca=00:tw=30;42:ow=34;42:st=37;44:ex=01;32:*.tar=01;31",
      // links as their targets; several links before the ending; 00 passes on
      "ln=target:mh=01;33:*.tar=01;31:su=00:tw=00:mi=01;05;31",
      "di=01;34:ow=0:st=00:sg=:ex=00:mh=38;5;208:or=01;31",
  };
  for (const char* ls_colors : cases) {
    SCOPED_TRACE(ls_colors);
    const auto want = LsLooks(folder.path(), ls_colors, names);
    ASSERT_EQ(want.size(), names.size()) << "ls did not list them all";
    PtyOptions options;
    options.rows = 40;
    Start(80, {std::string("LS_COLORS=") + ls_colors}, options);
    Open();
    AllFiles();
    // Where a name is drawn is looked for anew: rows move as the list fills.
    auto look = [&](const std::string& name) {
      const auto at = pty->Find(name);
      return at ? pty->LookAt(at->first, at->second)
                : testing_support::TerminalEmulator::CellLook{-2, -2};
    };
    for (const std::string& name : names) {
      EXPECT_TRUE(pty->WaitUntil([&] { return SameLook(look(name), want.at(name)); }, name))
          << name << ": ls gives " << want.at(name).foreground << "/" << want.at(name).background
          << (want.at(name).bold ? " bold" : "") << ", the list " << look(name).foreground << "/"
          << look(name).background << (look(name).bold ? " bold" : "");
    }
    pty->Press(PtyKey::Escape);
    ASSERT_TRUE(pty->WaitForText("cancel pressed"));
    pty.reset();
  }
}

TEST_F(DetailsPty, TheTypeListDropsDownAndEscClosesItAsItWas) {
  File("prog.bas", 1);
  File("notes.txt", 1);
  Start();
  Open();
  pty->Alt('t');
  pty->AltPress(PtyKey::Down);
  ASSERT_TRUE(pty->WaitForText("* Basic Files (*.BAS)"));
  EXPECT_TRUE(pty->WaitForText("  Text Files (*.TXT)"));
  EXPECT_TRUE(pty->WaitForText("Enter:choose  Esc:close"));
  pty->Press(PtyKey::Down);
  pty->Press(PtyKey::Escape);  // closes it, nothing chosen, the dialog stays
  ASSERT_TRUE(pty->WaitForNoText("* Basic Files (*.BAS)"));
  EXPECT_TRUE(pty->WaitForText("Files of type: [Basic Files (*.BAS)"));
  EXPECT_TRUE(pty->WaitForText("prog.bas"));
  pty->Press(PtyKey::F4);
  ASSERT_TRUE(pty->WaitForText("* Basic Files (*.BAS)"));
  pty->Press(PtyKey::Down);
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("Files of type: [Text Files (*.TXT)"));
  ASSERT_TRUE(pty->WaitForText("notes.txt"));
  EXPECT_EQ(pty->Screen().find("prog.bas"), std::string::npos);
  // A click opens it too, and one on a line chooses that line.
  const auto box = pty->Find("[Text Files (*.TXT)");
  ASSERT_TRUE(box.has_value());
  pty->Click(box->first, box->second + 3);
  ASSERT_TRUE(pty->WaitForText("* Text Files (*.TXT)"));
  const auto all = pty->Find("All Files (*.*)");
  ASSERT_TRUE(all.has_value());
  pty->Click(all->first, all->second);
  ASSERT_TRUE(pty->WaitForText("Files of type: [All Files (*.*)"));
  EXPECT_TRUE(pty->WaitForText("prog.bas"));
  EXPECT_TRUE(pty->WaitForText("notes.txt"));
}

TEST_F(DetailsPty, TheFilterLineNarrowsWithACountAndWidensOnBackspace) {
  for (int i = 1; i <= 30; ++i) File("file" + std::to_string(i) + ".bas", 1);
  File("Other.BAS", 1);
  Start();
  Open();
  pty->Ctrl('f');
  ASSERT_TRUE(pty->WaitForText("Filter:"));
  pty->Type("E2");
  // file2, file20 to file29: 11 of 31, and no ".." row.
  ASSERT_TRUE(pty->WaitForText("11 of 31"));
  EXPECT_EQ(pty->Screen().find("file3.bas"), std::string::npos);
  EXPECT_EQ(pty->Screen().find("../"), std::string::npos);
  pty->Type("5");
  ASSERT_TRUE(pty->WaitForText("1 of 31"));
  pty->Type("x");
  ASSERT_TRUE(pty->WaitForText("0 of 31"));
  EXPECT_TRUE(pty->WaitForText("No names hold E25x."));
  pty->Press(PtyKey::Backspace);
  pty->Press(PtyKey::Backspace);
  ASSERT_TRUE(pty->WaitForText("11 of 31"));
  // Enter keeps the list narrowed and moves to it; the selection names the file.
  pty->Press(PtyKey::Down);
  pty->Press(PtyKey::Enter);
  ASSERT_TRUE(pty->WaitForText("File name:     [file20.bas"));
  EXPECT_TRUE(pty->WaitForText("Enter:open  Bksp:up  /:filter"));
  // "/" in the list takes the filter up again; Esc there shows all.
  pty->Type("/");
  ASSERT_TRUE(pty->WaitForText("Esc:all"));
  pty->Press(PtyKey::Escape);
  ASSERT_TRUE(pty->WaitForNoText("Filter:"));
  // All the rows again, the selection still on its file.
  EXPECT_TRUE(pty->WaitForText("21 of 32"));
  EXPECT_TRUE(pty->WaitForText("File name:     [file20.bas"));
}

TEST_F(DetailsPty, OrdersByKeysAndHeadingsHoldForTheNextDialog) {
  File("big.bas", 5000);
  File("small.bas", 10);
  File("mid.bas", 900);
  Start();
  Open();
  ASSERT_TRUE(pty->WaitForText("Name ^"));
  auto order = [&] {
    const auto big = pty->Find("big.bas"), small = pty->Find("small.bas"),
               mid = pty->Find("mid.bas");
    if (!big || !small || !mid) return std::string("?");
    std::vector<std::pair<int, std::string>> rows = {
        {big->first, "big"}, {small->first, "small"}, {mid->first, "mid"}};
    std::sort(rows.begin(), rows.end());
    return rows[0].second + " " + rows[1].second + " " + rows[2].second;
  };
  EXPECT_EQ(order(), "big mid small");
  pty->Alt('2');
  ASSERT_TRUE(pty->WaitForText("Size ^"));
  EXPECT_TRUE(pty->WaitUntil([&] { return order() == "small mid big"; }, "by size rising"));
  pty->Alt('2');
  ASSERT_TRUE(pty->WaitForText("Size v"));
  EXPECT_TRUE(pty->WaitUntil([&] { return order() == "big mid small"; }, "by size falling"));
  // A click on a heading sorts by it; again turns it round.
  const auto name = pty->Find(" Name ");
  ASSERT_TRUE(name.has_value());
  pty->Click(name->first, name->second + 1);
  ASSERT_TRUE(pty->WaitForText("Name ^"));
  pty->Click(name->first, name->second + 1);
  ASSERT_TRUE(pty->WaitForText("Name v"));
  EXPECT_TRUE(pty->WaitUntil([&] { return order() == "small mid big"; }, "by name falling"));
  pty->Press(PtyKey::Escape);
  ASSERT_TRUE(pty->WaitForText("cancel pressed"));
  Open("save");
  EXPECT_TRUE(pty->WaitForText("Name v"));
  EXPECT_TRUE(pty->WaitUntil([&] { return order() == "small mid big"; }, "still by name falling"));
}

TEST_F(DetailsPty, ArrowsMoveThroughFoldersAndBackAndForwardFollowThem) {
  folder.Folder("a/b");
  folder.Folder("home/docs");
  File("a/b/deep.bas", 1);
  Start(80, {"HOME=" + In("home")});
  Open();
  pty->Alt('i');
  pty->Press(PtyKey::Down);  // "a"
  pty->Press(PtyKey::Right);
  ASSERT_TRUE(pty->WaitForText("Look in: " + In("a/")));
  pty->Press(PtyKey::Down);
  pty->Press(PtyKey::Right);
  ASSERT_TRUE(pty->WaitForText("Look in: " + In("a/b/")));
  pty->Press(PtyKey::Left);
  ASSERT_TRUE(pty->WaitForText("Look in: " + In("a/") + "\n"));
  // "~" is the home folder; then back, back and forward again.
  pty->Alt('n');
  pty->Ctrl('u');
  pty->Type("~/docs\r");
  ASSERT_TRUE(pty->WaitForText("Look in: " + In("home/docs/")));
  pty->AltPress(PtyKey::Left);
  ASSERT_TRUE(pty->WaitForText("Look in: " + In("a/") + "\n"));
  pty->AltPress(PtyKey::Left);
  ASSERT_TRUE(pty->WaitForText("Look in: " + In("a/b/")));
  pty->AltPress(PtyKey::Right);
  ASSERT_TRUE(pty->WaitForText("Look in: " + In("a/") + "\n"));
  pty->AltPress(PtyKey::Up);  // up one folder, from the field
  ASSERT_TRUE(pty->WaitForText("Look in: " + folder.path() + "/\n"));
  // The Look-in list: parents, then home; a click on the folder line opens it.
  pty->Alt('l');
  ASSERT_TRUE(pty->WaitForText("Home: " + In("home/")));
  pty->Press(PtyKey::Escape);
  ASSERT_TRUE(pty->WaitForNoText("Home: "));
  const auto line = pty->Find("Look in:");
  ASSERT_TRUE(line.has_value());
  pty->Click(line->first, line->second + 12);
  ASSERT_TRUE(pty->WaitForText("Home: " + In("home/")));
  pty->Press(PtyKey::End);
  pty->Press(PtyKey::Enter);
  EXPECT_TRUE(pty->WaitForText("Look in: " + In("home/") + "\n"));
}

TEST_F(DetailsPty, SaveAsMakesANewFolderAndSaysWhyNot) {
  folder.Folder("taken");
  Start();
  Open();
  pty->Press(PtyKey::F7);
  ASSERT_TRUE(pty->WaitForText("New folders are made in Save As."));
  pty->Press(PtyKey::Escape);
  ASSERT_TRUE(pty->WaitForText("cancel pressed"));
  Open("save");
  pty->Press(PtyKey::F7);
  ASSERT_TRUE(pty->WaitForText("New folder in " + folder.path() + "/:"));
  pty->Type("taken\r");
  ASSERT_TRUE(pty->WaitForText("taken already exists."));
  pty->Ctrl('u');
  pty->Type("a/b\r");
  ASSERT_TRUE(pty->WaitForText("A folder's name cannot hold \"/\"."));
  pty->Press(PtyKey::Escape);
  ASSERT_TRUE(pty->WaitForNoText("cannot hold"));
  EXPECT_FALSE(std::filesystem::exists(In("a")));
  // The button does the same; the folder made is shown, ready for a name.
  const auto button = pty->Find("[New folder]");
  ASSERT_TRUE(button.has_value());
  pty->Click(button->first, button->second + 2);
  ASSERT_TRUE(pty->WaitForText("New folder in "));
  pty->Type("made\r");
  ASSERT_TRUE(pty->WaitForText("Save in: " + In("made/")));
  EXPECT_TRUE(std::filesystem::is_directory(In("made")));
  pty->Alt('n');
  pty->Ctrl('u');
  pty->Type("prog\r");
  EXPECT_TRUE(pty->WaitForText("FN = " + In("made/prog.BAS")));
}

TEST_F(DetailsPty, TheMouseActsOnReleaseOverAButtonAndPlacesTheCursor) {
  File("prog.bas", 1);
  Start();
  Open();
  pty->Ctrl('u');
  pty->Type("abcdef");
  ASSERT_TRUE(pty->WaitForText("[abcdef"));
  const auto field = pty->Find("[abcdef");
  ASSERT_TRUE(field.has_value());
  pty->Click(field->first, field->second + 3);  // on the "c"
  pty->Type("X");
  ASSERT_TRUE(pty->WaitForText("[abXcdef"));
  // Held down on Cancel, it shows so; released off it, nothing happens.
  const auto cancel = pty->Find("[ Cancel ]");
  ASSERT_TRUE(cancel.has_value());
  pty->MouseButton(cancel->first, cancel->second + 3, true);
  ASSERT_TRUE(pty->WaitUntil(
      [&] { return pty->LookAt(cancel->first, cancel->second + 3).underline; }, "Cancel held"));
  pty->MouseButton(cancel->first - 5, cancel->second + 3, false);
  ASSERT_TRUE(pty->WaitUntil(
      [&] { return !pty->LookAt(cancel->first, cancel->second + 3).underline; }, "let go"));
  EXPECT_EQ(pty->Screen().find("cancel pressed"), std::string::npos);
  EXPECT_TRUE(pty->WaitForText("[abXcdef"));
  // Pressed and released on Open, it acts.
  pty->Ctrl('u');
  pty->Type("prog.bas");
  const auto open = pty->Find("[  Open  ]");
  ASSERT_TRUE(open.has_value());
  pty->MouseButton(open->first, open->second + 3, true);
  pty->MouseButton(open->first, open->second + 4, false);
  EXPECT_TRUE(pty->WaitForText("FN = " + In("prog.bas")));
}

}  // namespace
