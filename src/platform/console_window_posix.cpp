#include <fcntl.h>
#include <unistd.h>

#include "platform/windows_api.h"

struct HWND__ {};

namespace {
// Stands for the terminal; never dereferenced.
HWND__ controlling_terminal;
}  // namespace

HWND GetConsoleWindow() {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  close(fd);
  return &controlling_terminal;
}
