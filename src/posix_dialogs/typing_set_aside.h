// While the desktop dialog shows, what is typed at the terminal is meant for
// no one: not echoed, and dropped when the dialog closes, as the terminal
// dialog drops keys typed before it shows. Input from a pipe or a file is
// left alone: those are commands.
#pragma once

#include <termios.h>

#include <optional>

namespace posix_dialogs {

class TypingSetAside {
 public:
  TypingSetAside();   // echo off, where standard input is our terminal
  ~TypingSetAside();  // drops what was typed meanwhile, then echo as it was
  TypingSetAside(const TypingSetAside&) = delete;
  TypingSetAside& operator=(const TypingSetAside&) = delete;

 private:
  std::optional<termios> saved_;
};

}  // namespace posix_dialogs
