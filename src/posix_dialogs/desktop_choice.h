// Which file dialog the Linux program shows: the desktop's, when a
// graphical session is there and the person sits at it, else the one drawn
// in the terminal. FILEDLG_DIALOG=terminal|desktop overrides the guess.
#pragma once

#include <optional>
#include <string>

namespace posix_dialogs {

// The environment the choice reads; an unset variable is nothing.
struct ChoiceEnvironment {
  std::optional<std::string> display;          // DISPLAY
  std::optional<std::string> wayland_display;  // WAYLAND_DISPLAY
  std::optional<std::string> ssh_connection;   // SSH_CONNECTION
  std::optional<std::string> ssh_tty;          // SSH_TTY
  std::optional<std::string> dialog;           // FILEDLG_DIALOG
};

ChoiceEnvironment ReadChoiceEnvironment();

struct DialogChoice {
  bool try_desktop = false;
  // Asked for by FILEDLG_DIALOG=desktop: a fallback is then worth a word.
  bool desktop_asked = false;
  // Why the desktop dialog is not tried (empty when it is, or when the
  // override asked for the terminal).
  std::string why_not;
  // A FILEDLG_DIALOG value that means nothing, to be told about.
  std::string bad_override;
};

DialogChoice ChooseDialog(const ChoiceEnvironment& environment);

}  // namespace posix_dialogs
