#include "platform/terminal_text.h"

namespace platform {

// Never called on Windows, whose console is not treated as a terminal (see
// OutputIsTerminal): there the bytes go out as they are.
void AppendShownOnTerminal(std::string& out, std::string_view text, bool) { out.append(text); }

}  // namespace platform
