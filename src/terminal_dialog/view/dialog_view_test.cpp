#include "terminal_dialog/view/dialog_view.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/program_request.h"
#include "testing/temp_folder.h"

namespace terminal_dialog {
namespace {

std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i == 0 ? "" : "\n") + std::string("line");
  return text;
}

// The wrapped lines are kept between keys: a new text or width must not get
// the old ones.
TEST(MessageLinesTest, FollowTheTextAndTheWidth) {
  testing_support::TempFolder folder;
  DialogModel model(testing_support::ProgramRequest(file_dialog::DialogKind::Open, folder.path()));
  const Layout wide = LayoutFor(24, 80);  // 18 lines show
  const struct {
    std::string text;
    Layout layout;
    std::size_t last_first, shown;
  } cases[] = {
      {Lines(30), wide, 12, 18},
      {Lines(5), wide, 0, 5},
      {Lines(30), wide, 12, 18},
      {std::string(72 * 20, 'x'), wide, 2, 18},  // 72 columns a line
      {std::string(72 * 20, 'x'), LayoutFor(24, 44), 22, 18},
      {std::string(72 * 20, 'x'), LayoutFor(12, 80), 14, 6},
  };
  for (const auto& c : cases) {
    model.OpenMessageBox(c.text);
    const MessageLines lines = MessageLinesFor(model, c.layout);
    EXPECT_EQ(lines.last_first, c.last_first) << c.text.size() << " bytes in " << c.layout.cols;
    EXPECT_EQ(lines.shown, c.shown) << c.text.size() << " bytes in " << c.layout.cols;
  }
}

}  // namespace
}  // namespace terminal_dialog
