// How the platform spells paths: which bytes separate folders, and which bytes
// open a two-byte character (whose second byte is never a separator).
#pragma once

#include <string_view>

namespace platform {

struct PathSyntax {
  std::string_view separators;
  bool (*is_lead_byte)(unsigned char byte);
};

const PathSyntax& NativePathSyntax();

}  // namespace platform
