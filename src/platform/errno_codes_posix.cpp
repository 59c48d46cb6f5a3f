#include <cerrno>

#include "platform/console.h"
#include "platform/errno_codes.h"

namespace platform {

std::uint32_t WindowsErrorFromErrno(int err, TransferDirection direction) {
  switch (err) {
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return 5;
    case EBADF:
      return 6;
    case ENOMEM:
      return 8;
    case EINVAL:
      return 87;
    case ENOSPC:
    case EDQUOT:
      return kErrorDiskFull;
    case EPIPE:
      return 232;
    case EIO:
      return direction == TransferDirection::Write ? 29 : 30;
    case ENXIO:
    case ENODEV:
      return 21;  // device not ready
    case EFBIG:
      return 223;  // file too large
    case ETIMEDOUT:
      return 1460;
    case ECONNRESET:
      return 64;  // network name no longer available
    default:
      return 31;  // device attached to the system is not functioning
  }
}

}  // namespace platform
