// A console for tests: input comes in scripted chunks, output is captured,
// and any one transfer can be made to fail.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/console.h"

namespace testing_support {

class FakeConsole final : public platform::Console {
 public:
  // Each chunk is what one read returns; after the last, the end of input.
  void AddInput(std::string chunk) { input_.push_back(std::move(chunk)); }
  void FailWrite(int nth, std::uint32_t code) { fail_write_at_ = nth, write_error_ = code; }
  void FailRead(int nth, std::uint32_t code) { fail_read_at_ = nth, read_error_ = code; }
  void SetTerminal(bool terminal, bool utf8 = true) { terminal_ = terminal, utf8_ = utf8; }

  std::uint32_t Write(std::string_view bytes) override;
  platform::ReadResult Read(std::span<char> buffer) override;
  bool OutputIsTerminal() const override { return terminal_; }
  bool InputIsTerminal() const override { return false; }
  bool OutputIsUtf8() const override { return utf8_; }
  void WriteDiagnostic(std::string_view text) override { diagnostics += text; }

  std::string output;
  std::string diagnostics;
  int writes = 0;
  int reads = 0;

 private:
  std::deque<std::string> input_;
  int fail_write_at_ = 0;
  int fail_read_at_ = 0;
  std::uint32_t write_error_ = 0;
  std::uint32_t read_error_ = 0;
  bool terminal_ = false;
  bool utf8_ = true;
};

}  // namespace testing_support
