// curses reading a pseudo-terminal, set up as the terminal dialog sets it
// up; the test types on the other side and gets the keys read back.
#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

#include "terminal_dialog/terminal/key.h"

struct screen;

namespace testing_support {

class CursesOnPty {
 public:
  explicit CursesOnPty(const char* term);
  ~CursesOnPty();
  CursesOnPty(const CursesOnPty&) = delete;
  CursesOnPty& operator=(const CursesOnPty&) = delete;

  bool ok() const { return screen_ != nullptr; }

  // The keys that the bytes, typed at once, are read as.
  std::vector<terminal_dialog::Key> KeysOf(std::string_view bytes);

 private:
  int master_ = -1;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  struct ::screen* screen_ = nullptr;
};

}  // namespace testing_support
