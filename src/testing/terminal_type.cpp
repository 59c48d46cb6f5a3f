#include "testing/terminal_type.h"

namespace testing_support {

TerminalType TerminalTypeFor(const std::optional<std::string>& term) {
  if (!term) return TerminalType::Xterm;
  const std::string& name = *term;
  auto is_or_starts = [&name](const std::string& base) {
    return name == base || name.rfind(base + "-", 0) == 0;
  };
  if (is_or_starts("linux")) return TerminalType::LinuxConsole;
  if (is_or_starts("vt100") || is_or_starts("vt102")) return TerminalType::Vt100;
  if (name == "dumb") return TerminalType::Dumb;
  return TerminalType::Xterm;
}

const char* TerminalTypeName(TerminalType type) {
  switch (type) {
    case TerminalType::Xterm:
      return "xterm";
    case TerminalType::LinuxConsole:
      return "the Linux console";
    case TerminalType::Vt100:
      return "a VT100";
    case TerminalType::Dumb:
      return "a dumb terminal";
  }
  return "?";
}

}  // namespace testing_support
