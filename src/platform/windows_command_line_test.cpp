#include "platform/windows_command_line.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct SplitCase {
  std::string_view line;
  std::vector<std::string> items;
  friend std::ostream& operator<<(std::ostream& os, const SplitCase& c) {
    return os << testing::PrintToString(std::string(c.line));
  }
};

class SplitWindowsCommandLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitWindowsCommandLineTest, GivesTheItems) {
  EXPECT_EQ(SplitWindowsCommandLine(GetParam().line), GetParam().items);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitWindowsCommandLineTest,
    testing::Values(SplitCase{"", {}}, SplitCase{" \t ", {}}, SplitCase{"prog", {"prog"}},
                    SplitCase{"prog test.bas", {"prog", "test.bas"}},
                    SplitCase{"  prog   a  b ", {"prog", "a", "b"}},
                    // Every byte from 1 to 32 separates.
                    SplitCase{"prog\x01"
                              "a\x1f"
                              "b\nc",
                              {"prog", "a", "b", "c"}},
                    SplitCase{"prog \"my file.bas\"", {"prog", "my file.bas"}},
                    SplitCase{"\"C:\\Program Files\\f.exe\" x", {"C:\\Program Files\\f.exe", "x"}},
                    SplitCase{"prog a\"b c\"d", {"prog", "ab cd"}},
                    // An empty pair of quotes before an item is skipped, so it is no item.
                    SplitCase{"prog \"\" x", {"prog", "x"}},
                    SplitCase{"prog \"\"\"\"x", {"prog", "x"}}, SplitCase{"prog \"\"", {"prog"}},
                    // An unclosed quote runs to the end of the text, and no further.
                    SplitCase{"prog \"open end", {"prog", "open end"}},
                    SplitCase{"prog \"", {"prog", ""}},
                    SplitCase{std::string_view("prog a\0b", 8), {"prog", "a"}},
                    // Bytes above 127 are ordinary.
                    SplitCase{"prog \xe4\xf6.bas", {"prog", "\xe4\xf6.bas"}}));

}  // namespace
}  // namespace platform
