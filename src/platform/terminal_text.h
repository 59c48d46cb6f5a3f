// A path as a terminal on standard output may be shown it: what the terminal
// could take as a control, or what would reorder the text around it, comes
// out as "?", so that a file name cannot drive the terminal.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// C0 controls and DEL always; with utf8, C1 controls and the bidirectional
// controls as UTF-8, and any byte from 0x80 to 0x9F outside a valid sequence;
// without it, every byte from 0x80 to 0x9F, since an 8-bit terminal takes
// those as C1 controls. Everything else as it is.
void AppendShownOnTerminal(std::string& out, std::string_view text, bool utf8);

}  // namespace platform
