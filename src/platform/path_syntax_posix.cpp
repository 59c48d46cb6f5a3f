#include "platform/path_syntax.h"

namespace platform {
namespace {
bool NoLeadBytes(unsigned char) { return false; }
}  // namespace

const PathSyntax& NativePathSyntax() {
  static const PathSyntax syntax{"/", &NoLeadBytes};
  return syntax;
}

}  // namespace platform
