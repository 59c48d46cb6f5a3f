#include "console/console_streams.h"

#include "console/terminal_text.h"

namespace console {

ConsoleStreams::ConsoleStreams(platform::Console& console)
    : console_(console),
      reader_(console),
      on_terminal_(console.OutputIsTerminal()),
      utf8_(console.OutputIsUtf8()) {}

bool ConsoleStreams::Write(std::string_view bytes) {
  if (failure_) return false;
  std::uint32_t error = console_.Write(bytes);
  if (error == 0) return true;
  failure_ = ConsoleFailure{TransferKind::Write, error};
  return false;
}

bool ConsoleStreams::WriteLine(std::string_view text) { return WritePathLine(text, {}); }

bool ConsoleStreams::WritePathLine(std::string_view label, std::string_view path) {
  scratch_.assign(label);
  if (on_terminal_) {
    AppendShownOnTerminal(scratch_, path, utf8_);
  } else {
    scratch_.append(path);
  }
  scratch_ += "\r\n";
  return Write(scratch_);
}

bool ConsoleStreams::WritePrompt(std::string_view prompt) { return Write(prompt); }

ReadStatus ConsoleStreams::ReadLine(std::string& line) {
  if (failure_) return ReadStatus::Failed;
  ReadStatus status = reader_.ReadLine(line);
  if (status == ReadStatus::Failed) failure_ = ConsoleFailure{TransferKind::Read, reader_.error()};
  return status;
}

}  // namespace console
