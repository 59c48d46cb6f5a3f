#include "platform/current_directory.h"

#include "platform/windows_api.h"

namespace platform {

std::string CurrentDirectory() {
  std::string text(MAX_PATH + 1, '\0');
  // The directory can change between asking for its size and reading it.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD n = GetCurrentDirectoryA(static_cast<DWORD>(text.size()), text.data());
    if (n == 0) return {};
    if (n < text.size()) {
      text.resize(n);
      return text;
    }
    text.assign(n, '\0');
  }
  return {};
}

}  // namespace platform
