#include "testing/terminal_emulator.h"

#include <vterm.h>

#include <cctype>
#include <cstdint>

#include "text/utf8.h"

namespace testing_support {
namespace {

using text::AppendUtf8;

// libvterm 0.1.4 takes only the first mode of "ESC [ ? a ; b h", while
// ncurses switches the mouse on with one such sequence: split them into one
// sequence per mode. Returns the bytes to feed; an unfinished sequence at the
// end stays in pending.
std::string SplitPrivateModes(std::string& pending) {
  std::string out;
  std::size_t at = 0;
  while (at < pending.size()) {
    const std::size_t start = pending.find("\x1b[?", at);
    if (start == std::string::npos) {
      // Keep a lone ESC or "ESC [" at the very end: it may start a sequence.
      std::size_t keep = pending.size();
      if (pending.back() == '\x1b') keep = pending.size() - 1;
      if (pending.size() >= 2 && pending.compare(pending.size() - 2, 2, "\x1b[") == 0) {
        keep = pending.size() - 2;
      }
      out.append(pending, at, keep - at);
      at = keep;
      break;
    }
    out.append(pending, at, start - at);
    std::size_t end = start + 3;
    while (end < pending.size() &&
           (std::isdigit(static_cast<unsigned char>(pending[end])) || pending[end] == ';')) {
      ++end;
    }
    if (end == pending.size()) {
      at = start;  // unfinished: wait for the rest
      break;
    }
    const char final = pending[end];
    const std::string params = pending.substr(start + 3, end - start - 3);
    if ((final == 'h' || final == 'l') && params.find(';') != std::string::npos) {
      std::size_t from = 0;
      for (;;) {
        const std::size_t semicolon = params.find(';', from);
        out += "\x1b[?" + params.substr(from, semicolon - from) + final;
        if (semicolon == std::string::npos) break;
        from = semicolon + 1;
      }
    } else {
      out.append(pending, start, end + 1 - start);
    }
    at = end + 1;
  }
  pending.erase(0, at);
  return out;
}

// An 8-bit terminal: C1 controls act as their ESC forms, and the bytes from
// 0xA0 up are ISO-8859-1's characters.
std::string FromEightBit(std::string_view bytes) {
  std::string out;
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x80) {
      out += byte;
    } else if (code < 0xA0) {
      out += '\x1b';
      out += static_cast<char>(code - 0x40);
    } else {
      AppendUtf8(out, code);
    }
  }
  return out;
}

// The Linux console's palette sequences ("ESC ] R", "ESC ] P nrrggbb") have
// no terminator, so libvterm would take all that follows as part of them:
// they are dropped, as the console takes them. An unfinished one at the end
// stays in pending.
std::string DropConsolePalette(std::string& pending) {
  std::string out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t start = pending.find("\x1b]", at);
    if (start == std::string::npos) {
      std::size_t keep = pending.size();
      if (keep > at && pending.back() == '\x1b') --keep;
      out.append(pending, at, keep - at);
      at = keep;
      break;
    }
    out.append(pending, at, start - at);
    const std::size_t kind = start + 2;
    if (kind >= pending.size() || (pending[kind] == 'P' && kind + 8 > pending.size())) {
      at = start;
      break;
    }
    if (pending[kind] == 'R') {
      at = kind + 1;
    } else if (pending[kind] == 'P') {
      at = kind + 8;
    } else {
      out.append(pending, start, 2);  // an ordinary OSC, which libvterm takes
      at = kind;
    }
  }
  pending.erase(0, at);
  return out;
}

// A terminal that cannot place the cursor shows what it cannot act on.
std::string ShowEscapes(std::string_view bytes) {
  std::string out;
  for (const char byte : bytes) {
    if (byte == '\x1b') {
      out += "^[";
    } else {
      out += byte;
    }
  }
  return out;
}

// libvterm 0.1 hands a title over whole, as a C string; from 0.2 on it
// comes in fragments that may split it.
void AppendTitle(std::string& title, const VTermValue& value) {
#if VTERM_VERSION_MAJOR > 0 || VTERM_VERSION_MINOR >= 2
  if (value.string.str != nullptr) title.append(value.string.str, value.string.len);
#else
  if (value.string != nullptr) title.append(value.string);
#endif
}

}  // namespace

struct TerminalEmulator::Callbacks {
  static int OnTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<TerminalEmulator*>(user);
    switch (prop) {
      case VTERM_PROP_ALTSCREEN:
        self->modes_.alternate_screen = value->boolean;
        break;
      case VTERM_PROP_CURSORVISIBLE:
        self->modes_.cursor_visible = value->boolean;
        break;
      case VTERM_PROP_MOUSE:
        self->modes_.mouse = value->number;
        if (value->number == 0 && !self->at_mouse_off_.empty()) {
          self->Send(self->at_mouse_off_);
          self->at_mouse_off_.clear();
        }
        break;
      case VTERM_PROP_TITLE:
      case VTERM_PROP_ICONNAME:
        AppendTitle(self->title_, *value);
        break;
      default:
        break;
    }
    return 1;
  }

  static int OnBell(void* user) {
    ++static_cast<TerminalEmulator*>(user)->bells_;
    return 1;
  }

  static void OnOutput(const char* bytes, std::size_t length, void* user) {
    auto* self = static_cast<TerminalEmulator*>(user);
    if (self->to_program_) self->to_program_(std::string_view(bytes, length));
  }
};

TerminalEmulator::TerminalEmulator(int rows, int cols, TerminalType type, bool utf8,
                                   Sink to_program)
    : rows_(rows), cols_(cols), type_(type), utf8_(utf8), to_program_(std::move(to_program)) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, Callbacks::OnOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  static VTermScreenCallbacks callbacks{};
  callbacks.settermprop = Callbacks::OnTermProp;
  callbacks.bell = Callbacks::OnBell;
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Only xterm has a second screen; the others stay on their one.
  vterm_screen_enable_altscreen(screen_, type == TerminalType::Xterm ? 1 : 0);
  vterm_screen_reset(screen_, 1);
}

TerminalEmulator::~TerminalEmulator() { vterm_free(vt_); }

void TerminalEmulator::Feed(std::string_view bytes) {
  std::string text = utf8_ ? std::string(bytes) : FromEightBit(bytes);
  if (type_ == TerminalType::LinuxConsole) {
    unfiltered_ += text;
    text = DropConsolePalette(unfiltered_);
  }
  if (type_ == TerminalType::Dumb) text = ShowEscapes(text);
  unsplit_ += text;
  std::string whole = SplitPrivateModes(unsplit_);
  for (std::size_t at = whole.find("\x1b[6n"); at != std::string::npos;
       at = whole.find("\x1b[6n", at)) {
    ++cursor_questions_;
    if (answers_cursor_) {
      at += 4;
    } else {
      whole.erase(at, 4);
    }
  }
  vterm_input_write(vt_, whole.data(), whole.size());
  vterm_screen_flush_damage(screen_);
}

void TerminalEmulator::Send(std::string_view bytes) {
  if (to_program_) to_program_(bytes);
}

void TerminalEmulator::Resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
}

TerminalEmulator::CellLook TerminalEmulator::LookAt(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  auto palette = [](const VTermColor& color, bool is_default) {
    return is_default || !VTERM_COLOR_IS_INDEXED(&color) ? -1 : color.indexed.idx;
  };
  CellLook look;
  look.foreground = palette(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
  look.background = palette(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
  look.bold = cell.attrs.bold != 0;
  look.underline = cell.attrs.underline != 0;
  look.reverse = cell.attrs.reverse != 0;
  return look;
}

std::pair<int, int> TerminalEmulator::CursorAt() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return {pos.row, pos.col};
}

std::string TerminalEmulator::Row(int row) const {
  std::string text;
  for (int col = 0; col < cols_;) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    if (cell.chars[0] == 0) {
      text += ' ';
    } else {
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
        AppendUtf8(text, cell.chars[i]);
      }
    }
    col += cell.width > 0 ? cell.width : 1;
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string TerminalEmulator::Screen() const {
  std::string text;
  for (int row = 0; row < rows_; ++row) {
    if (row > 0) text += '\n';
    text += Row(row);
  }
  return text;
}

std::optional<std::pair<int, int>> TerminalEmulator::Find(std::string_view text) const {
  for (int row = 0; row < rows_; ++row) {
    const std::string line = Row(row);
    const std::size_t at = line.find(text);
    if (at == std::string::npos) continue;
    // Columns, not bytes: count the characters before the match.
    int col = 0;
    for (std::size_t i = 0; i < at; ++i) col += (line[i] & 0xC0) != 0x80;
    return std::make_pair(row, col);
  }
  return std::nullopt;
}

}  // namespace testing_support
