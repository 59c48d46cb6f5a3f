#include "desktop_dialog/child_report.h"

#include <gtest/gtest.h>

#include <vector>

namespace desktop_dialog {
namespace {

std::vector<Report> ReadAll(ReportReader& reader) {
  std::vector<Report> reports;
  while (std::optional<Report> report = reader.Next()) reports.push_back(*report);
  return reports;
}

// A path may hold any byte but NUL; a long one crosses the 256-byte mark
// of the length's first byte.
TEST(ChildReportTest, ReportsComeThroughWholeHoweverThePipeCutsThem) {
  const std::string odd_path = std::string("/tmp/a\nb\r\x1b[2J\xff\xfe") + std::string(300, 'x');
  const std::string stream = EncodeReport(ReportKind::Started) + EncodeReport(ReportKind::Shown) +
                             EncodeReport(ReportKind::Type, "2") +
                             EncodeReport(ReportKind::Chosen, odd_path) +
                             EncodeReport(ReportKind::Cancelled);
  for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, stream.size()}) {
    ReportReader reader;
    std::vector<Report> reports;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      reader.Feed(std::string_view(stream).substr(at, piece));
      for (Report& report : ReadAll(reader)) reports.push_back(std::move(report));
    }
    ASSERT_EQ(reports.size(), 5u) << "pieces of " << piece;
    EXPECT_EQ(reports[0].kind, ReportKind::Started);
    EXPECT_EQ(reports[1].kind, ReportKind::Shown);
    EXPECT_EQ(reports[2].kind, ReportKind::Type);
    EXPECT_EQ(reports[2].text, "2");
    EXPECT_EQ(reports[3].kind, ReportKind::Chosen);
    EXPECT_EQ(reports[3].text, odd_path);
    EXPECT_EQ(reports[4].kind, ReportKind::Cancelled);
    EXPECT_FALSE(reader.pending());
    EXPECT_FALSE(reader.broken());
  }
}

TEST(ChildReportTest, ACutOffReportIsPendingAndStrayBytesBreakTheStream) {
  ReportReader cut;
  const std::string chosen = EncodeReport(ReportKind::Chosen, "/tmp/prog.bas");
  cut.Feed(chosen.substr(0, chosen.size() - 1));
  EXPECT_FALSE(cut.Next());
  EXPECT_TRUE(cut.pending());

  ReportReader stray;
  stray.Feed("Gtk-WARNING **: cannot open display");
  EXPECT_FALSE(stray.Next());
  EXPECT_TRUE(stray.broken());

  // A length no path has: not waited for.
  ReportReader huge;
  huge.Feed(std::string("C\xff\xff\xff\x7f", 5));
  EXPECT_FALSE(huge.Next());
  EXPECT_TRUE(huge.broken());
}

TEST(ChildReportTest, TypeIndexIsAPlainDecimal) {
  EXPECT_EQ(ParseTypeIndex("0"), 0u);
  EXPECT_EQ(ParseTypeIndex("2"), 2u);
  for (const char* bad : {"", "-1", "1x", " 1", "99999999999999999999999"}) {
    EXPECT_FALSE(ParseTypeIndex(bad)) << bad;
  }
}

}  // namespace
}  // namespace desktop_dialog
