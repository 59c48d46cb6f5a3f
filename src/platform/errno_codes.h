#pragma once

#include <cstdint>

namespace platform {

enum class TransferDirection { Read, Write };

// The Windows error code that stands for errno value err.
std::uint32_t WindowsErrorFromErrno(int err, TransferDirection direction);

}  // namespace platform
