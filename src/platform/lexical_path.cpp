#include "platform/lexical_path.h"

#include <vector>

namespace platform {

std::optional<std::string> LexicalFullPath(std::string_view base, std::string_view path) {
  if (path.empty()) return std::nullopt;
  std::vector<std::string_view> parts;
  auto add_components = [&parts](std::string_view text) {
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find('/', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view part = text.substr(start, end - start);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      start = end + 1;
    }
  };
  if (path.front() != '/') add_components(base);
  add_components(path);

  std::string full;
  for (std::string_view part : parts) {
    full += '/';
    full += part;
  }
  if (full.empty() || path.back() == '/') full += '/';
  return full;
}

}  // namespace platform
