// The terminal the program draws on: a libvterm emulator whose screen the
// tests read back, and whose keyboard and mouse encode input in the modes
// the program set. It plays the given type of terminal as far as libvterm
// lets it, and reads either UTF-8 or the 8-bit ISO-8859-1 with C1 controls;
// the screen reads back as UTF-8 either way.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "testing/terminal_type.h"

struct VTerm;
struct VTermScreen;

namespace testing_support {

struct EmulatorModes {
  bool alternate_screen = false;
  bool cursor_visible = true;
  int mouse = 0;  // 0: no reporting; otherwise the reporting level libvterm saw
};

class TerminalEmulator {
 public:
  // Where the terminal's own bytes go: keys, and answers to queries.
  using Sink = std::function<void(std::string_view)>;

  TerminalEmulator(int rows, int cols, TerminalType type, bool utf8, Sink to_program);
  ~TerminalEmulator();
  TerminalEmulator(const TerminalEmulator&) = delete;
  TerminalEmulator& operator=(const TerminalEmulator&) = delete;

  // What the program wrote to the terminal.
  void Feed(std::string_view bytes);
  // What the terminal sends the program (keys not made by libvterm).
  void Send(std::string_view bytes);
  // Sent the moment the program turns mouse reporting off, as reports a
  // terminal had already sent arrive after the program asked for no more.
  void SendAtMouseOff(std::string bytes) { at_mouse_off_ = std::move(bytes); }
  void Resize(int rows, int cols);
  // A terminal that never answers where its cursor is (ESC [ 6 n), as over
  // some links; the questions are counted either way.
  void AnswerCursorQuestions(bool answer) { answers_cursor_ = answer; }
  int cursor_questions() const { return cursor_questions_; }

  TerminalType type() const { return type_; }
  bool utf8() const { return utf8_; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // A row as text, trailing blanks cut; the screen as rows joined by "\n".
  std::string Row(int row) const;
  std::string Screen() const;
  // Where the text first shows, as row and column (not byte).
  std::optional<std::pair<int, int>> Find(std::string_view text) const;
  // How a cell is drawn: its colours' palette numbers (-1: the terminal's
  // own), and the attributes the dialog uses.
  struct CellLook {
    int foreground = -1, background = -1;
    bool bold = false, underline = false, reverse = false;
  };
  CellLook LookAt(int row, int col) const;
  // Where the cursor is, as row and column, shown or not.
  std::pair<int, int> CursorAt() const;

  const EmulatorModes& modes() const { return modes_; }
  const std::string& title() const { return title_; }
  int bells() const { return bells_; }

  VTerm* vterm() { return vt_; }  // for the keyboard and mouse

 private:
  struct Callbacks;  // libvterm's, which fill in the modes, title and bells

  int rows_, cols_;
  TerminalType type_;
  bool utf8_;
  Sink to_program_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  EmulatorModes modes_;
  std::string title_;
  int bells_ = 0;
  std::string at_mouse_off_;
  // Output not yet fed to libvterm: a sequence may be cut between reads.
  std::string unfiltered_;  // before the console's own sequences are taken out
  std::string unsplit_;     // before the private modes are split
  bool answers_cursor_ = true;
  int cursor_questions_ = 0;
};

}  // namespace testing_support
