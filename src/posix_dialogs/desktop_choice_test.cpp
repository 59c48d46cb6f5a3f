#include "posix_dialogs/desktop_choice.h"

#include <gtest/gtest.h>

namespace posix_dialogs {
namespace {

TEST(DesktopChoiceTest, TheSessionAndTheOverrideDecide) {
  const std::optional<std::string> none;
  const std::string x = ":0", ssh = "127.0.0.1 40000 127.0.0.1 22";
  const struct {
    const char* what;
    ChoiceEnvironment environment;
    bool try_desktop, desktop_asked;
    std::string why_not_part, bad_override;
  } cases[] = {
      {"X display", {x, none, none, none, none}, true, false, "", ""},
      {"Wayland only", {none, "wayland-0", none, none, none}, true, false, "", ""},
      {"no display", {none, none, none, none, none}, false, false, "DISPLAY and WAYLAND", ""},
      {"empty values are none", {"", "", none, none, none}, false, false, "DISPLAY and", ""},
      {"ssh -X", {x, none, ssh, none, none}, false, false, "remote shell", ""},
      {"SSH_TTY alone", {x, none, none, "/dev/pts/3", none}, false, false, "remote shell", ""},
      {"an empty SSH_CONNECTION", {x, none, "", none, none}, true, false, "", ""},
      {"terminal asked for", {x, none, none, none, "terminal"}, false, false, "", ""},
      {"desktop asked for over ssh", {x, none, ssh, none, "desktop"}, true, true, "", ""},
      {"desktop asked for, no display",
       {none, none, none, none, "desktop"},
       false,
       true,
       "DISPLAY and WAYLAND",
       ""},
      {"empty override", {x, none, none, none, ""}, true, false, "", ""},
      {"override in capitals", {x, none, none, none, "DESKTOP"}, true, false, "", "DESKTOP"},
      {"unknown override over ssh", {x, none, ssh, none, "gtk"}, false, false, "remote", "gtk"},
  };
  for (const auto& c : cases) {
    const DialogChoice choice = ChooseDialog(c.environment);
    EXPECT_EQ(choice.try_desktop, c.try_desktop) << c.what;
    EXPECT_EQ(choice.desktop_asked, c.desktop_asked) << c.what;
    EXPECT_EQ(choice.bad_override, c.bad_override) << c.what;
    if (c.why_not_part.empty()) {
      EXPECT_EQ(choice.why_not, "") << c.what;
    } else {
      EXPECT_NE(choice.why_not.find(c.why_not_part), std::string::npos)
          << c.what << ": " << choice.why_not;
    }
  }
}

}  // namespace
}  // namespace posix_dialogs
