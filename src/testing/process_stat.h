// What /proc says about a running process.
#pragma once

#include <sys/types.h>

#include <chrono>

namespace testing_support {

// The process state letter ('R', 'S', 'T', ...), or 0 when there is none.
char ProcessStateOf(pid_t pid);

// The user and system time it has used so far.
std::chrono::microseconds CpuTimeOf(pid_t pid);

}  // namespace testing_support
