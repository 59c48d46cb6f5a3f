// The room the program's stacks have: the limit on the main thread's stack
// may be far below what curses and the dialogs take.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// Below this the dialogs are not started: curses alone reads a terminal's
// description into tens of KiB of the stack.
inline constexpr std::size_t kDialogStackNeed = std::size_t{1} << 20;
// What the program asks for where it chooses: Linux's usual default.
inline constexpr std::size_t kChosenStackSize = std::size_t{8} << 20;

// Runs body, the whole session, where its stack has at least
// kDialogStackNeed: on the main thread, its soft limit raised if that is too
// low and the hard limit allows, else on a thread of kChosenStackSize. Threads
// started later get kChosenStackSize whatever the limit. Called once, before
// any thread starts; returns what body returns.
int RunWithRoomyStack(const std::function<int()>& body);

// Why the dialogs cannot have the stack they need, as a phrase; empty when
// they can.
const std::string& StackShortfall();

}  // namespace platform
