#include "desktop_dialog/gtk_words.h"

#include <gtest/gtest.h>

namespace desktop_dialog {
namespace {

TEST(GtkWordsTest, ALabelBecomesATitleWithoutItsMnemonic) {
  const std::pair<std::string, std::string> cases[] = {
      {"_Open", "Open"},
      {"Save _As", "Save As"},
      {"\xC3\x96_ffnen",
       "\xC3\x96"
       "ffnen"},
      {"Speichern _unter", "Speichern unter"},
      {"a__b", "a_b"},
      {"end_", "end_"},
      {"", ""},
  };
  for (const auto& [label, title] : cases) EXPECT_EQ(WithoutMnemonic(label), title) << label;
}

TEST(GtkWordsTest, TheNameGoesWhereTheWordsHaveIt) {
  EXPECT_EQ(Filled("A file named \u201c%s\u201d exists.", "a.bas"),
            "A file named \u201c"
            "a.bas\u201d exists.");
  EXPECT_EQ(Filled("\xC2\xBB%s\xC2\xAB %s", "x"), "\xC2\xBBx\xC2\xAB %s");
  EXPECT_EQ(Filled("no place", "x"), "no place");
}

}  // namespace
}  // namespace desktop_dialog
