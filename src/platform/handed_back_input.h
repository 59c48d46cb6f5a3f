// Keys typed for the console that a dialog read from the terminal while it
// closed: the console's next reads of standard input take them first, in
// the order typed, so nothing typed after a dialog is lost.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace platform {

void HandBackConsoleInput(std::string_view bytes);
// Moves as many as fit into buffer; how many (0: none are waiting).
std::size_t TakeHandedBackInput(std::span<char> buffer);

}  // namespace platform
