#include "platform/windows_command_line.h"

namespace platform {
namespace {

bool IsBlank(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte >= 1 && byte <= 32;
}

}  // namespace

std::vector<std::string> SplitWindowsCommandLine(std::string_view line) {
  // A NUL ends the text, as it would for the platform's own string.
  line = line.substr(0, line.find('\0'));
  std::vector<std::string> items;
  std::size_t i = 0;
  for (;;) {
    for (;;) {
      while (i < line.size() && IsBlank(line[i])) ++i;
      if (line.substr(i, 2) != "\"\"") break;
      i += 2;
    }
    if (i == line.size()) return items;
    std::string item;
    while (i < line.size() && !IsBlank(line[i])) {
      if (line[i] == '"') {
        ++i;
        while (i < line.size() && line[i] != '"') item += line[i++];
        if (i < line.size()) ++i;
      } else {
        item += line[i++];
      }
    }
    items.push_back(std::move(item));
  }
}

}  // namespace platform
