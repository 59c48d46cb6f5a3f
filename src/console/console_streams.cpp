#include "console/console_streams.h"

namespace console {

ConsoleStreams::ConsoleStreams(platform::Console& console)
    : console_(console), reader_(console), mask_control_bytes_(console.OutputIsTerminal()) {}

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
  for (char c : path) {
    auto byte = static_cast<unsigned char>(c);
    bool control = (byte >= 1 && byte <= 31) || byte == 127;
    scratch_ += mask_control_bytes_ && control ? '?' : c;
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
