// What the dialog's child process tells the program over a pipe: that GTK
// started (or why it could not), that the window shows, each type the user chose, and the outcome.
// Each report is a kind byte, a 4-byte length (little end first) and the
// text, so a path may hold any byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace desktop_dialog {

enum class ReportKind : char {
  Started = 'S',      // the dialog is about to show
  Shown = 'W',        // its window shows, and the display has answered since
  Unavailable = 'U',  // text: why GTK could not start
  Type = 'T',         // text: the 0-based type index, in decimal
  Chosen = 'C',       // text: the full path confirmed
  Cancelled = 'X',
};

struct Report {
  ReportKind kind;
  std::string text;
};

std::string EncodeReport(ReportKind kind, std::string_view text = {});

// Takes the pipe's bytes as they come and hands out whole reports.
class ReportReader {
 public:
  void Feed(std::string_view bytes);
  // The next whole report, if one has come.
  std::optional<Report> Next();
  // A kind byte that means nothing: the stream cannot be trusted further.
  bool broken() const { return broken_; }
  // Bytes of a report still incomplete.
  bool pending() const { return !buffer_.empty(); }

 private:
  std::string buffer_;
  bool broken_ = false;
};

// The index carried by a Type report; none for a text that is not one.
std::optional<std::size_t> ParseTypeIndex(std::string_view text);

}  // namespace desktop_dialog
