#include "console/path_cut.h"

#include <gtest/gtest.h>

namespace console {
namespace {

bool NoLeadBytes(unsigned char) { return false; }
// Stands in for a two-byte code page such as 932, whose second bytes include
// the backslash.
bool FakeLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0x9F; }

const platform::PathSyntax kPosix{"/", &NoLeadBytes};
const platform::PathSyntax kWindows{"\\:", &FakeLeadByte};

struct CutCase {
  const platform::PathSyntax* syntax;
  std::string_view path;
  std::string_view folder;
  std::string_view name;
  friend std::ostream& operator<<(std::ostream& os, const CutCase& c) {
    return os << testing::PrintToString(std::string(c.path));
  }
};

class CutFolderAndNameTest : public testing::TestWithParam<CutCase> {};

TEST_P(CutFolderAndNameTest, CutsAfterTheLastSeparator) {
  const CutCase& c = GetParam();
  PathCut cut = CutFolderAndName(c.path, *c.syntax);
  EXPECT_EQ(cut.folder, c.folder);
  EXPECT_EQ(cut.name, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CutFolderAndNameTest,
    testing::Values(CutCase{&kPosix, "", "", ""}, CutCase{&kPosix, "/", "/", ""},
                    CutCase{&kPosix, "/home/u/prog.bas", "/home/u/", "prog.bas"},
                    CutCase{&kPosix, "/home/u/sub/", "/home/u/sub/", ""},
                    CutCase{&kPosix, "name", "", "name"},
                    CutCase{&kPosix, "/a\\b:c", "/", "a\\b:c"},
                    CutCase{&kWindows, "C:\\BASIC\\PROG.BAS", "C:\\BASIC\\", "PROG.BAS"},
                    CutCase{&kWindows, "C:PROG.BAS", "C:", "PROG.BAS"},
                    CutCase{&kWindows, "C:\\", "C:\\", ""},
                    CutCase{&kWindows, "C:\\a/b", "C:\\", "a/b"},
                    // 0x95 0x5C is one character: its 0x5C is no separator.
                    CutCase{&kWindows, "C:\\dir\\\x95\\.bas", "C:\\dir\\", "\x95\\.bas"},
                    CutCase{&kWindows, "C:\\\x95\\\\x.bas", "C:\\\x95\\\\", "x.bas"},
                    // A lead byte at the very end has no second byte to swallow.
                    CutCase{&kWindows, "C:\\x\x95", "C:\\", "x\x95"}));

}  // namespace
}  // namespace console
