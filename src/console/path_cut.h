#pragma once

#include <string_view>

#include "platform/path_syntax.h"

namespace console {

struct PathCut {
  std::string_view folder;  // up to and including the last separator; may be empty
  std::string_view name;    // the rest
};

// Cuts path after its last separator. The second byte of a two-byte character
// is never taken for a separator.
PathCut CutFolderAndName(std::string_view path, const platform::PathSyntax& syntax);

}  // namespace console
