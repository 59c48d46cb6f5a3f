#include "posix_dialogs/desktop_choice.h"

#include <cstdlib>

namespace posix_dialogs {
namespace {

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// An empty value is as good as none: no program can reach ":" or "".
bool Given(const std::optional<std::string>& value) { return value && !value->empty(); }

}  // namespace

ChoiceEnvironment ReadChoiceEnvironment() {
  return {Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"), Variable("SSH_CONNECTION"),
          Variable("SSH_TTY"), Variable("FILEDLG_DIALOG")};
}

DialogChoice ChooseDialog(const ChoiceEnvironment& environment) {
  DialogChoice choice;
  const std::string asked = environment.dialog.value_or("");
  if (asked == "terminal") return choice;
  choice.desktop_asked = asked == "desktop";
  if (!asked.empty() && !choice.desktop_asked) choice.bad_override = asked;

  if (!Given(environment.display) && !Given(environment.wayland_display)) {
    choice.why_not = "no graphical session (DISPLAY and WAYLAND_DISPLAY are unset)";
    return choice;
  }
  // ssh -X sets DISPLAY, but the person is at another machine's screen.
  if (!choice.desktop_asked && (Given(environment.ssh_connection) || Given(environment.ssh_tty))) {
    choice.why_not = "a remote shell session (SSH_CONNECTION or SSH_TTY is set)";
    return choice;
  }
  choice.try_desktop = true;
  return choice;
}

}  // namespace posix_dialogs
