// What the line dialog reads and writes: whole lines in, text out. The
// terminal is one; tests give another.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace line_dialog {

struct LineInput {
  enum class Kind {
    Line,         // text holds the line without its end
    End,          // end of input (Ctrl-D at the start of a line)
    Interrupted,  // Ctrl-C
    Failed,       // the terminal could not be read; text says why
  };
  Kind kind = Kind::End;
  std::string text;
  // Line: it had more bytes than were kept; text holds the first of them.
  bool too_long = false;
};

class LinePort {
 public:
  virtual ~LinePort() = default;
  // Keeps at most keep bytes of the line; the rest is read and dropped.
  virtual LineInput ReadLine(std::size_t keep) = 0;
  // False when the text could not be written.
  virtual bool Write(std::string_view text) = 0;
  // While an answer from the disk is awaited: waits until fd is readable
  // or tick has passed (nothing), or until the person gives up: Ctrl-C, the
  // end of input, or a terminal that cannot be read. A line typed meanwhile
  // is kept for the next ReadLine.
  virtual std::optional<LineInput> WaitFor(int fd, std::chrono::milliseconds tick) = 0;
  // How many names one listing shows before it asks to go on.
  virtual std::size_t page_rows() const = 0;
};

}  // namespace line_dialog
