#include "console/failure_report.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(FailureMessageTest, CodesWithWordsAndTheRest) {
  const std::pair<std::uint32_t, std::string> cases[] = {{2, "File not found"},
                                                         {3, "Invalid filename"},
                                                         {4, "Too many open files"},
                                                         {5, "File access denied"},
                                                         {100, "Read beyond end of file"},
                                                         {101, "Disk full"},
                                                         {106, "Invalid numeric input"},
                                                         {6, "I/O error 6"},
                                                         {232, "I/O error 232"},
                                                         {0, "I/O error 0"},
                                                         {4294967295u, "I/O error 4294967295"}};
  for (const auto& [code, message] : cases) EXPECT_EQ(FailureMessage(code), message) << code;
}

TEST(FailureReportTest, NamesTheTransferAndEndsWithTheMessageAndAFullStop) {
  EXPECT_EQ(FailureReport({platform::TransferKind::Write, 232}),
            "filedlg: console write failed: I/O error 232.");
  EXPECT_EQ(FailureReport({platform::TransferKind::Read, 2}),
            "filedlg: console read failed: File not found.");
}

}  // namespace
}  // namespace console
