#include "platform/console_streams.h"

#include "platform/terminal_text.h"

namespace platform {

ConsoleStreams::ConsoleStreams(platform::Console& console)
    : console_(console),
      reader_(console),
      on_terminal_(console.OutputIsTerminal()),
      utf8_(console.OutputIsUtf8()),
      input_echoed_(console.InputIsTerminal()) {}

bool ConsoleStreams::Write(std::string_view bytes) {
  if (failure_) return false;
  std::uint32_t error = console_.Write(bytes);
  if (error == 0) return true;
  failure_ = ConsoleFailure{TransferKind::Write, error};
  return false;
}

bool ConsoleStreams::WriteLine(std::string_view text) { return WritePathLine(text, {}); }

bool ConsoleStreams::WritePathLine(std::string_view label, std::string_view path) {
  scratch_.clear();
  if (on_terminal_ && !input_echoed_ && !prompt_.empty()) scratch_.append("\r").append(prompt_);
  prompt_.clear();
  scratch_.append(label);
  if (on_terminal_) {
    AppendShownOnTerminal(scratch_, path, utf8_);
  } else {
    scratch_.append(path);
  }
  scratch_ += "\r\n";
  return Write(scratch_);
}

bool ConsoleStreams::WritePrompt(std::string_view prompt) {
  // Prompts after ignored lines share a line; a long run of them is all
  // prompts to the row's end, so its start alone shows the same.
  constexpr std::size_t kKept = 64;
  if (prompt_.size() < kKept) prompt_.append(prompt.substr(0, kKept - prompt_.size()));
  return Write(prompt);
}

ReadStatus ConsoleStreams::ReadLine(std::string& line) {
  if (failure_) return ReadStatus::Failed;
  ReadStatus status = reader_.ReadLine(line);
  if (status == ReadStatus::Failed) failure_ = ConsoleFailure{TransferKind::Read, reader_.error()};
  return status;
}

}  // namespace platform
