// The controlling terminal, read a line at a time in the mode it is in: the
// terminal's own line editing and echo serve, and nothing is changed on it.
// Ctrl-C is taken as a wish to cancel while the dialog is up.
#pragma once

#include <signal.h>

#include <memory>
#include <string>

#include "line_dialog/line_port.h"

namespace line_dialog {

class LineTerminal : public LinePort {
 public:
  // Null when /dev/tty cannot be opened; why is empty when the process has
  // no controlling terminal, else it names what failed.
  static std::unique_ptr<LineTerminal> Open(std::string& why);
  ~LineTerminal() override;
  LineTerminal(const LineTerminal&) = delete;
  LineTerminal& operator=(const LineTerminal&) = delete;

  LineInput ReadLine(std::size_t keep) override;
  bool Write(std::string_view text) override;
  std::optional<LineInput> WaitFor(int fd, std::chrono::milliseconds tick) override;
  std::size_t page_rows() const override { return page_rows_; }
  // Why the last write failed; empty while none has.
  const std::string& write_error() const { return write_error_; }

 private:
  explicit LineTerminal(int fd);

  int fd_;
  std::size_t page_rows_;
  // What was read past the last line's end, and whether that end was a CR,
  // so that the LF of a CR LF pair ends no second line.
  std::string pending_;
  bool after_cr_ = false;
  std::string write_error_;
  bool catching_interrupt_ = false;
  struct sigaction saved_interrupt_ {};
};

}  // namespace line_dialog
