#include "posix_dialogs/typing_set_aside.h"

#include <unistd.h>

namespace posix_dialogs {

TypingSetAside::TypingSetAside() {
  termios modes{};
  // A job in the background would be stopped for touching the terminal.
  if (!isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) != getpgrp() ||
      tcgetattr(STDIN_FILENO, &modes) != 0) {
    return;
  }
  saved_ = modes;
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &modes) != 0) saved_.reset();
}

TypingSetAside::~TypingSetAside() {
  if (!saved_) return;
  tcflush(STDIN_FILENO, TCIFLUSH);
  tcsetattr(STDIN_FILENO, TCSANOW, &*saved_);
}

}  // namespace posix_dialogs
