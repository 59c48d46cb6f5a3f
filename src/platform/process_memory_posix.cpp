#include <malloc.h>

#include "platform/process_memory.h"

namespace platform {

void ReturnBigBlocksAtOnce() {
  // A fixed threshold keeps every block this big in a mapping of its own,
  // unmapped when freed; left to itself the allocator raises it as big
  // blocks are freed, and later ones then land in a heap that keeps freed
  // memory.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

}  // namespace platform
