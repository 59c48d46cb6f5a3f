#include <windows.h>

#include "platform/path_syntax.h"

namespace platform {
namespace {
bool AnsiLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != 0; }
}  // namespace

const PathSyntax& NativePathSyntax() {
  static const PathSyntax syntax{"\\:", &AnsiLeadByte};
  return syntax;
}

}  // namespace platform
