// The program's side of the console: lines out with CR LF, the prompt, lines
// in. Every transfer is checked; the first failure is kept for the report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/line_reader.h"

namespace platform {

enum class TransferKind { Write, Read };

struct ConsoleFailure {
  TransferKind kind;
  std::uint32_t code;
};

class ConsoleStreams {
 public:
  explicit ConsoleStreams(platform::Console& console);

  bool WriteLine(std::string_view text);
  // A label followed by a path; on a terminal, what could act as a control in
  // the path shows as "?" (see AppendShownOnTerminal).
  bool WritePathLine(std::string_view label, std::string_view path);
  // When the input is not a terminal nothing is echoed after the prompt, so
  // whatever runs before the next line (a dialog leaving the terminal with
  // the cursor at the start of the line) may hide the prompt; on a terminal
  // that next line then shows the prompt again first, as a file has it.
  bool WritePrompt(std::string_view prompt);
  ReadStatus ReadLine(std::string& line);

  const std::optional<ConsoleFailure>& failure() const { return failure_; }
  platform::Console& console() { return console_; }

 private:
  bool Write(std::string_view bytes);

  platform::Console& console_;
  LineReader reader_;
  bool on_terminal_;
  bool utf8_;
  bool input_echoed_;
  std::string prompt_;  // the prompts written since the last line, or their start
  std::optional<ConsoleFailure> failure_;
  std::string scratch_;
};

}  // namespace platform
