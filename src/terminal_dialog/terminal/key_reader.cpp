#include "terminal_dialog/terminal/key_reader.h"

#include <curses.h>

#include <deque>
#include <string_view>
#include <utility>
#include <vector>

#include <climits>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

#include "terminal_dialog/terminal/named_keys.h"

namespace terminal_dialog {
namespace {

std::optional<MouseEvent> MouseEventOf(const MEVENT& event) {
  MouseEvent mouse;
  mouse.row = event.y;
  mouse.col = event.x;
  if (event.bstate & BUTTON4_PRESSED) {
    mouse.kind = MouseEvent::Kind::WheelUp;
    return mouse;
  }
#if NCURSES_MOUSE_VERSION > 1
  if (event.bstate & BUTTON5_PRESSED) {
    mouse.kind = MouseEvent::Kind::WheelDown;
    return mouse;
  }
#endif
  if (event.bstate & BUTTON1_PRESSED) {
    mouse.kind = MouseEvent::Kind::Press;
  } else if (event.bstate & BUTTON1_RELEASED) {
    mouse.kind = MouseEvent::Kind::Release;
  } else if (event.bstate & (BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED)) {
    mouse.kind = MouseEvent::Kind::Click;
  } else {
    return std::nullopt;
  }
  return mouse;
}

// Events that came in one read (a press and its release), oldest first.
std::deque<MouseEvent>& PendingMouse() {
  static std::deque<MouseEvent> pending;
  return pending;
}

// curses queues every event of a read but hands out the latest first: all
// are taken, and given out in the order they happened.
std::optional<MouseEvent> ReadMouse() {
  std::vector<MouseEvent> newest_first;
  MEVENT event{};
  while (getmouse(&event) == OK) {
    if (std::optional<MouseEvent> mouse = MouseEventOf(event)) newest_first.push_back(*mouse);
  }
  std::deque<MouseEvent>& pending = PendingMouse();
  pending.insert(pending.end(), newest_first.rbegin(), newest_first.rend());
  if (pending.empty()) return std::nullopt;
  const MouseEvent first = pending.front();
  pending.pop_front();
  return first;
}

constexpr char32_t kRawByte = 0xDC00;  // + the byte, for 0x80 to 0xFF

// In a locale of one byte per character, curses' wide reading drops the
// bytes the locale does not define (all of 0x80 and above in C) and the keys
// behind them, so bytes are read one by one and kept.
Key KeyFromByte(int code) {
  if (code >= KEY_MIN) return KeyFromCurses(KEY_CODE_YES, static_cast<std::uint32_t>(code));
  if (code < 0x80) return KeyFromCurses(OK, static_cast<std::uint32_t>(code));
  const wint_t wide = btowc(code);
  if (wide != WEOF && std::iswprint(wide)) return Key::Char(static_cast<char32_t>(wide));
  return Key::Char(kRawByte + static_cast<char32_t>(code));
}

// Alt with an arrow, as xterm sends it in one sequence (ESC [ 1 ; 3 A):
// either a key code that terminfo names kUP3 and the like, or one of ours.
constexpr int kOwnAltArrow = KEY_MAX + 0x40;  // + Up, Down, Right, Left
constexpr KeyName kArrows[] = {KeyName::Up, KeyName::Down, KeyName::Right, KeyName::Left};

Key ModifiedArrow(std::uint32_t code) {
  const int own = static_cast<int>(code) - kOwnAltArrow;
  if (own >= 0 && own < 4) return Key::Named(kArrows[own], true);
  const char* name = keyname(static_cast<int>(code));
  if (name == nullptr) return Key{};
  const std::string_view named(name);
  const std::pair<std::string_view, KeyName> arrows[] = {{"kUP3", KeyName::Up},
                                                         {"kDN3", KeyName::Down},
                                                         {"kLFT3", KeyName::Left},
                                                         {"kRIT3", KeyName::Right}};
  for (const auto& [label, key] : arrows) {
    if (named == label) return Key::Named(key, true);
  }
  return Key{};
}

// Whether what curses returned is the named key: one of its bytes, or its
// key code.
bool Stands(const NamedKey& named, int status, std::uint32_t code) {
  if (status == OK) {
    return code < 0x80 && named.bytes.find(static_cast<char>(code)) != std::string_view::npos;
  }
  return named.curses_code != 0 && code == static_cast<std::uint32_t>(named.curses_code);
}

// What curses can give at once: nothing, a key, or a mouse event. Escape
// handling waits a little for the rest of a sequence (set_escdelay).
enum class Read { Nothing, Skipped, Got };

Read ReadOne(Key& key) {
  if (MB_CUR_MAX == 1) {
    const int code = wgetch(stdscr);
    if (code == ERR) return Read::Nothing;
    key = KeyFromByte(code);
  } else {
    wint_t code = 0;
    const int status = wget_wch(stdscr, &code);
    if (status == ERR) return Read::Nothing;
    key = KeyFromCurses(status, code);
  }
  return key.name == KeyName::None ? Read::Skipped : Read::Got;
}

}  // namespace

void DefineKeySequences() {
  const char* const sequences[] = {"\x1b[1;3A", "\x1b[1;3B", "\x1b[1;3C", "\x1b[1;3D"};
  for (int i = 0; i < 4; ++i) {
    if (key_defined(sequences[i]) == 0) define_key(sequences[i], kOwnAltArrow + i);
  }
}

void DropPendingInput() { PendingMouse().clear(); }

std::string WithoutMouseReports(std::string_view bytes) {
  std::string kept;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::string_view rest = bytes.substr(at);
    if (rest.starts_with("\x1b[<")) {
      const std::size_t end = rest.find_first_not_of("0123456789;", 3);
      if (end == std::string_view::npos) break;
      if (rest[end] == 'M' || rest[end] == 'm') {
        at += end + 1;
        continue;
      }
    } else if (rest.starts_with("\x1b[M")) {
      if (rest.size() < 6) break;
      at += 6;
      continue;
    }
    kept += bytes[at++];
  }
  return kept;
}

std::optional<TerminalInput> ReadTerminalInput() {
  if (!PendingMouse().empty()) {
    TerminalInput input = TerminalInput::Of(TerminalInput::Kind::Mouse);
    input.mouse = PendingMouse().front();
    PendingMouse().pop_front();
    return input;
  }
  for (;;) {
    TerminalInput input;
    input.kind = TerminalInput::Kind::Key;
    const Read read = ReadOne(input.key);
    if (read == Read::Nothing) return std::nullopt;
    if (read == Read::Skipped) continue;
    bool alt = false;
    if (input.key == Key::Named(KeyName::Escape)) {
      // Escape with a key right behind it is that key with Alt.
      Key next;
      const Read behind = ReadOne(next);
      if (behind == Read::Nothing) return input;
      if (behind == Read::Skipped) continue;
      input.key = next;
      alt = true;
    }
    if (input.key.name == KeyName::Mouse) {
      const std::optional<MouseEvent> mouse = ReadMouse();
      if (!mouse || alt) continue;
      input.kind = TerminalInput::Kind::Mouse;
      input.mouse = *mouse;
      return input;
    }
    input.key.alt = input.key.alt || alt;
    return input;
  }
}

std::string TypedText(char32_t ch) {
  if (ch >= kRawByte + 0x80 && ch <= kRawByte + 0xFF) {
    return std::string(1, static_cast<char>(ch - kRawByte));
  }
  char buffer[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t length = std::wcrtomb(buffer, static_cast<wchar_t>(ch), &state);
  if (length == static_cast<std::size_t>(-1)) return {};
  return std::string(buffer, length);
}

Key KeyFromCurses(int status, std::uint32_t code) {
  if (status != OK && status != KEY_CODE_YES) return Key{};
  // The Linux console's terminfo names Ctrl-Z itself as its suspend key.
  if (status == KEY_CODE_YES && code == KEY_SUSPEND) return Key::Char(0x1A);
  for (const NamedKey& named : NamedKeys()) {
    if (Stands(named, status, code)) return Key::Named(named.name);
  }
  if (status == OK) return Key::Char(static_cast<char32_t>(code));
  return ModifiedArrow(code);
}

}  // namespace terminal_dialog
