#include "console/path_cut.h"

namespace console {

PathCut CutFolderAndName(std::string_view path, const platform::PathSyntax& syntax) {
  std::size_t cut = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    auto byte = static_cast<unsigned char>(path[i]);
    if (syntax.is_lead_byte(byte) && i + 1 < path.size()) {
      ++i;
    } else if (syntax.separators.find(path[i]) != std::string_view::npos) {
      cut = i + 1;
    }
  }
  return {path.substr(0, cut), path.substr(cut)};
}

}  // namespace console
