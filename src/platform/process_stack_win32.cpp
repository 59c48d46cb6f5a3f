#include "platform/process_stack.h"

namespace platform {

// The stack's size is the program's own, written into it by the linker.
int RunWithRoomyStack(const std::function<int()>& body) { return body(); }

const std::string& StackShortfall() {
  static const std::string none;
  return none;
}

}  // namespace platform
