#include "platform/process_memory.h"

namespace platform {

// The system's dialogs hold no folder of their own.
void ReturnBigBlocksAtOnce() {}

}  // namespace platform
