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

}  // namespace
}  // namespace desktop_dialog
