// Standard input and output as the program sees them: raw bytes, no
// translation, each transfer's outcome reported with a Windows error code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace platform {

// Windows error numbers, which the failure report speaks on every platform.
inline constexpr std::uint32_t kErrorDiskFull = 101;

struct ReadResult {
  std::size_t count = 0;    // 0 with error 0: end of input
  std::uint32_t error = 0;  // 0 on success
};

class Console {
 public:
  virtual ~Console() = default;
  // Writes all of bytes; 0 on success, else the error code.
  virtual std::uint32_t Write(std::string_view bytes) = 0;
  virtual ReadResult Read(std::span<char> buffer) = 0;
  virtual bool OutputIsTerminal() const = 0;
  virtual bool InputIsTerminal() const = 0;
  // Whether the user's locale reads text as UTF-8, as a terminal on standard
  // output is then taken to; otherwise it takes one byte for one character.
  virtual bool OutputIsUtf8() const = 0;
  // Last-resort channel for a report that standard output could not take.
  virtual void WriteDiagnostic(std::string_view text) = 0;
};

std::unique_ptr<Console> OpenSystemConsole();

}  // namespace platform
