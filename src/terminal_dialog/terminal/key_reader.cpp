#include "terminal_dialog/terminal/key_reader.h"

#include <curses.h>

#include <deque>
#include <string_view>
#include <utility>
#include <vector>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

#include "terminal_dialog/terminal/escape_sequence.h"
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

// A key code curses has bound to no sequence. The codes above KEY_MAX are
// handed out to the entry's own keys (kUP3, ...), more of them in newer
// entries, so none is assumed free.
int FreeKeyCode() {
  for (int code = KEY_MAX + 1; code < KEY_MAX + 4096; ++code) {
    char* bound = keybound(code, 0);
    if (bound == nullptr) return code;
    std::free(bound);
  }
  return -1;
}

// The keypad's / * - that PuTTY sends as xterm's F2 to F4 (ESC O Q to S) in
// application mode, where terminfo names them so (NumLock's ESC O P stays
// F1, which PuTTY sends so too in its xterm mode).
std::optional<Key> KeypadKeyNamed(int code) {
  const char* name = keyname(code);
  if (name == nullptr) return std::nullopt;
  const std::string_view named(name);
  constexpr std::pair<std::string_view, char32_t> kKeys[] = {
      {"kpADD", U'+'}, {"kpSUB", U'-'}, {"kpMUL", U'*'}, {"kpDIV", U'/'}};
  for (const auto& [cap, ch] : kKeys) {
    if (named == cap) return Key::Char(ch);
  }
  return std::nullopt;
}

// A key with modifiers as terminfo names it (kLFT5: Ctrl-Left), whatever its
// bytes: Debian 13's PuTTY entry gives kLFT5 the plain ESC [ D.
std::optional<Key> ModifiedKeyNamed(int code) {
  const char* name = keyname(code);
  if (name == nullptr) return std::nullopt;
  const std::string_view named(name);
  if (named.size() < 3 || named.back() < '2' || named.back() > '8') return std::nullopt;
  const std::string_view base = named.substr(0, named.size() - 1);
  constexpr std::pair<std::string_view, KeyName> kKeys[] = {
      {"kUP", KeyName::Up},     {"kDN", KeyName::Down},      {"kLFT", KeyName::Left},
      {"kRIT", KeyName::Right}, {"kHOM", KeyName::Home},     {"kEND", KeyName::End},
      {"kDC", KeyName::Delete}, {"kNXT", KeyName::PageDown}, {"kPRV", KeyName::PageUp}};
  // xterm's numbering: one more than Shift 1, Alt 2, Ctrl 4.
  const int modifiers = named.back() - '1';
  for (const auto& [cap, key] : kKeys) {
    if (base == cap) return Key::Named(key, (modifiers & 2) != 0, (modifiers & 4) != 0);
  }
  return std::nullopt;
}

// A key code curses made of a sequence terminfo lists but the dialog does not
// name (kUP3, kLFT5, xterm's Shift-F1 as F13, PuTTY's ESC O P as NumLock):
// the sequence, read as the dialog reads any.
Key KeyOfBoundSequence(std::uint32_t code) {
  if (const std::optional<Key> keypad = KeypadKeyNamed(static_cast<int>(code))) return *keypad;
  if (const std::optional<Key> key = ModifiedKeyNamed(static_cast<int>(code))) return *key;
  char* bound = keybound(static_cast<int>(code), 0);
  if (bound == nullptr) return Key{};
  const std::string bytes(bound);
  std::free(bound);
  if (bytes.size() < 2 || bytes[0] != '\x1b' || !StartsSequence(bytes[1])) return Key{};
  const EscapeSequence sequence = ReadEscapeSequence(bytes);
  if (sequence.kind != EscapeSequence::Kind::Key || sequence.length != bytes.size()) return Key{};
  return sequence.key;
}

// Whether what curses returned is the named key: one of its bytes, or its
// key code.
bool Stands(const NamedKey& named, int status, std::uint32_t code) {
  if (status == OK) {
    return code < 0x80 && named.bytes.find(static_cast<char>(code)) != std::string_view::npos;
  }
  return named.curses_code != 0 && code == static_cast<std::uint32_t>(named.curses_code);
}

// One thing curses handed over: a character (a byte, in a locale of one
// byte per character) or a key code.
struct Raw {
  int status = OK;  // OK or KEY_CODE_YES
  std::uint32_t code = 0;

  bool IsByte(char byte) const { return status == OK && code == static_cast<unsigned char>(byte); }
  bool IsAscii() const { return status == OK && code < 0x80; }
};

// What a sequence read too far gave back, to be read again first.
std::deque<Raw>& PendingRaw() {
  static std::deque<Raw> pending;
  return pending;
}

// Waits up to wait_ms (0: not at all). Escape handling in curses waits a
// little for the rest of a sequence it knows (set_escdelay).
std::optional<Raw> ReadRaw(int wait_ms = 0) {
  std::deque<Raw>& pending = PendingRaw();
  if (!pending.empty()) {
    const Raw raw = pending.front();
    pending.pop_front();
    return raw;
  }
  if (wait_ms > 0) wtimeout(stdscr, wait_ms);
  Raw raw;
  bool got = false;
  if (MB_CUR_MAX == 1) {
    const int code = wgetch(stdscr);
    got = code != ERR;
    raw.status = code >= KEY_MIN ? KEY_CODE_YES : OK;
    raw.code = static_cast<std::uint32_t>(code);
  } else {
    wint_t code = 0;
    raw.status = wget_wch(stdscr, &code);
    got = raw.status == OK || raw.status == KEY_CODE_YES;
    raw.code = static_cast<std::uint32_t>(code);
  }
  if (wait_ms > 0) wtimeout(stdscr, 0);
  if (!got) return std::nullopt;
  return raw;
}

Key KeyOfRaw(const Raw& raw) {
  if (MB_CUR_MAX == 1 && raw.status == OK) return KeyFromByte(static_cast<int>(raw.code));
  return KeyFromCurses(raw.status, raw.code);
}

// Whether a byte was read since the terminal last had nothing more to give:
// bytes that come with others are text (a paste, a UTF-8 character from a
// terminal while LANG=C, a name typed ahead).
bool& AmongOthers() {
  static bool among = false;
  return among;
}

// A terminal whose Meta sets the eighth bit sends Alt-H as 0xE8 (xterm
// when not asked for an ESC). Where the locale has no character for the
// byte and it came alone, it is Alt with the ASCII key.
std::optional<Key> MetaKey(const Raw& raw) {
  const bool among = std::exchange(AmongOthers(), true);
  if (MB_CUR_MAX != 1 || raw.status != OK || raw.code < 0xA0 || raw.code > 0xFE) return {};
  const wint_t wide = btowc(static_cast<int>(raw.code));
  if (among || (wide != WEOF && std::iswprint(wide))) return {};
  if (const std::optional<Raw> next = ReadRaw()) {
    PendingRaw().push_front(*next);
    return {};
  }
  return Key::Char(static_cast<char32_t>(raw.code & 0x7F), true);
}

Key KeyOfTyped(const Raw& raw) {
  if (const std::optional<Key> meta = MetaKey(raw)) return *meta;
  return KeyOfRaw(raw);
}

// The longest a sequence's bytes may come apart (a slow link), and the
// longest sequence read; past either, what came is dropped.
constexpr int kSequenceGapMs = 100;
constexpr std::size_t kLongestSequence = 4096;

// The rest of a sequence whose start is read, whole.
EscapeSequence ReadSequence(std::string bytes) {
  for (;;) {
    const EscapeSequence sequence = ReadEscapeSequence(bytes);
    if (sequence.kind != EscapeSequence::Kind::Incomplete) {
      // Bytes past its end start anew (a control byte cut it short).
      for (std::size_t at = bytes.size(); at-- > sequence.length;) {
        PendingRaw().push_front(Raw{OK, static_cast<unsigned char>(bytes[at])});
      }
      return sequence;
    }
    if (bytes.size() >= kLongestSequence) break;
    const std::optional<Raw> raw = ReadRaw(kSequenceGapMs);
    if (!raw) break;
    // The old mouse report's three bytes may be anything; elsewhere a key
    // code or a character past ASCII ends the sequence and is read anew.
    const bool any = bytes.starts_with("\x1b[M");
    if (!raw->IsAscii() && !any) {
      PendingRaw().push_front(*raw);
      break;
    }
    bytes += raw->IsAscii() ? static_cast<char>(raw->code) : 'x';
  }
  EscapeSequence dropped;
  dropped.kind = EscapeSequence::Kind::Dropped;
  dropped.length = bytes.size();
  return dropped;
}

// A string capability of the terminal; empty where it has none (tigetstr
// gives -1 for a name that is no string capability).
std::string_view StringCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1) return {};
  return value;
}

// curses takes the start of a mouse report for the key kmous names, and
// without its mouse set up reads no further: the rest goes here.
void DropMouseReportBody() {
  const std::string_view begun = StringCapability("kmous");
  if (begun == "\x1b[<" || begun == "\x1b[M") ReadSequence(std::string(begun));
}

// How long a paste may pause before its end mark comes, and the most of it
// kept (the field takes far less).
constexpr int kPasteGapMs = 500;
constexpr std::size_t kLongestPaste = 1 << 20;

void AddPasted(std::string& text, const Raw& raw) {
  if (text.size() >= kLongestPaste || raw.status != OK) return;  // a key code: no text
  if (MB_CUR_MAX == 1 || raw.code < 0x80) {
    text += static_cast<char>(raw.code);
  } else {
    text += TypedText(static_cast<char32_t>(raw.code));
  }
}

// The paste's text up to ESC [ 201 ~; other sequences in it are dropped.
std::string ReadBracketedPaste() {
  std::string text;
  while (const std::optional<Raw> raw = ReadRaw(kPasteGapMs)) {
    if (!raw->IsByte('\x1b')) {
      AddPasted(text, *raw);
      continue;
    }
    const std::optional<Raw> next = ReadRaw(kSequenceGapMs);
    if (!next) break;
    if (!next->IsAscii() || !StartsSequence(static_cast<char>(next->code))) {
      AddPasted(text, *next);
      continue;
    }
    const EscapeSequence sequence = ReadSequence({'\x1b', static_cast<char>(next->code)});
    if (sequence.kind == EscapeSequence::Kind::PasteEnd) break;
  }
  return text;
}

bool IsLineEnd(const Raw& raw) { return raw.IsByte('\r') || raw.IsByte('\n'); }

// A line end with text right behind it in what came (no end mark to tell a
// paste by): the line end and all that follows at once.
bool& PastesByLineEnds() {
  static bool on = false;
  return on;
}

std::optional<std::string> ReadUnmarkedPaste(const Raw& line_end) {
  if (!PastesByLineEnds()) return std::nullopt;
  std::optional<Raw> next = ReadRaw();
  if (!next) return std::nullopt;
  // CR LF, which some terminals send for Enter, is not text.
  const bool text = next->status == OK && next->code >= 0x20 && next->code != 0x7F;
  if (!text) {
    PendingRaw().push_front(*next);
    return std::nullopt;
  }
  std::string pasted;
  AddPasted(pasted, line_end);
  for (; next; next = ReadRaw()) {
    if (next->status != OK || next->IsByte('\x1b')) {
      PendingRaw().push_front(*next);
      break;
    }
    AddPasted(pasted, *next);
  }
  return pasted;
}

bool& SgrMouseTaken() {
  static bool on = false;
  return on;
}

// The left button and the wheel, as the dialog uses them; the rest (other
// buttons, motion) gives nothing.
std::optional<MouseEvent> MouseOfReport(const EscapeSequence& report) {
  MouseEvent mouse;
  mouse.col = report.mouse.col - 1;
  mouse.row = report.mouse.row - 1;
  const int button = report.mouse.button & ~(4 | 8 | 16);  // Shift, Alt, Ctrl
  if (button == 64 || button == 65) {
    if (report.mouse.release) return std::nullopt;
    mouse.kind = button == 64 ? MouseEvent::Kind::WheelUp : MouseEvent::Kind::WheelDown;
    return mouse;
  }
  if (button != 0) return std::nullopt;
  mouse.kind = report.mouse.release ? MouseEvent::Kind::Release : MouseEvent::Kind::Press;
  return mouse;
}

// PuTTY's Ctrl with an arrow sends the arrow of the other cursor mode: in
// application mode, which the dialog sets, ESC [ D is Ctrl-Left. Known only
// where TERM says PuTTY (its own TERM is xterm, which other terminals share).
bool& PuttyCtrlArrows() {
  static bool putty = false;
  return putty;
}

bool IsArrow(const Key& key) {
  return !key.alt && !key.ctrl &&
         (key.name == KeyName::Up || key.name == KeyName::Down || key.name == KeyName::Left ||
          key.name == KeyName::Right);
}

// What curses can give at once: nothing, something to pass over, or a key.
enum class Read { Nothing, Skipped, Got };

// What comes after an ESC: nothing (Esc alone), a sequence, or a key that
// the ESC gives Alt to. depth stops ESC ESC ESC ... early.
Read ReadAfterEscape(Key& key, std::string& pasted, int depth) {
  const std::optional<Raw> next = ReadRaw();
  if (!next) {
    key = Key::Named(KeyName::Escape);
    return Read::Got;
  }
  if (next->IsAscii() && StartsSequence(static_cast<char>(next->code))) {
    const EscapeSequence sequence = ReadSequence({'\x1b', static_cast<char>(next->code)});
    if (sequence.kind == EscapeSequence::Kind::PasteStart) {
      pasted = ReadBracketedPaste();
      return Read::Got;
    }
    if (sequence.kind == EscapeSequence::Kind::Mouse && SgrMouseTaken() && depth == 0) {
      if (const std::optional<MouseEvent> mouse = MouseOfReport(sequence)) {
        PendingMouse().push_back(*mouse);
      }
    }
    if (sequence.kind != EscapeSequence::Kind::Key) return Read::Skipped;
    key = sequence.key;
    if (PuttyCtrlArrows() && next->IsByte('[') && sequence.length == 3 && IsArrow(key) &&
        sequence.final >= 'A' && sequence.final <= 'D') {
      key.ctrl = true;
    }
    return Read::Got;
  }
  if (next->IsByte('\x1b') && depth == 0) {
    // The ESC-prefix form of Alt with a key that sends a sequence (rxvt).
    const Read inner = ReadAfterEscape(key, pasted, depth + 1);
    key.alt = true;
    return inner;
  }
  key = KeyOfTyped(*next);
  if (key.name == KeyName::None) return Read::Skipped;
  // The Linux console's Shift-Tab.
  if (key == Key::Named(KeyName::Tab)) {
    key = Key::Named(KeyName::BackTab);
    return Read::Got;
  }
  key.alt = true;
  return Read::Got;
}

// A paste comes as its text in pasted, with no key.
Read ReadOne(Key& key, std::optional<std::string>& pasted) {
  const std::optional<Raw> raw = ReadRaw();
  if (!raw) {
    AmongOthers() = false;
    return Read::Nothing;
  }
  if (raw->IsByte('\x1b')) {
    std::string text;
    const Read read = ReadAfterEscape(key, text, 0);
    if (read == Read::Got && key.name == KeyName::None) pasted = std::move(text);
    return read;
  }
  if (IsLineEnd(*raw)) {
    pasted = ReadUnmarkedPaste(*raw);
    if (pasted) return Read::Got;
  }
  key = KeyOfTyped(*raw);
  return key.name == KeyName::None ? Read::Skipped : Read::Got;
}

}  // namespace

void DefineKeySequences() {
  // Alt with an arrow, as xterm sends it in one sequence, where terminfo does
  // not list it; read back through keybound like the entry's own.
  for (const char* sequence : {"\x1b[1;3A", "\x1b[1;3B", "\x1b[1;3C", "\x1b[1;3D"}) {
    if (key_defined(sequence) != 0) continue;
    const int code = FreeKeyCode();
    if (code > 0) define_key(sequence, code);
  }
  const char* name = termname();
  PuttyCtrlArrows() = name != nullptr && std::string_view(name).starts_with("putty") &&
                      StringCapability("smkx").find("\x1b[?1h") != std::string_view::npos;
}

std::string KeyModes(bool on) {
  if (StringCapability("smm") != "\x1b[?1034h") return {};
  // metaSendsEscape and altSendsEscape, saved first and restored after.
  return on ? "\x1b[?1036;1039s\x1b[?1036;1039h" : "\x1b[?1036;1039r";
}

void TellPastesByLineEnds(bool on) { PastesByLineEnds() = on; }

void TakeSgrMouse(bool on) { SgrMouseTaken() = on; }

void DropPendingInput() {
  PendingMouse().clear();
  PendingRaw().clear();
}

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
    std::optional<std::string> pasted;
    const Read read = ReadOne(input.key, pasted);
    if (read == Read::Nothing) return std::nullopt;
    if (read == Read::Skipped && !PendingMouse().empty()) {
      input.kind = TerminalInput::Kind::Mouse;
      input.mouse = PendingMouse().front();
      PendingMouse().pop_front();
      return input;
    }
    if (read == Read::Skipped) continue;
    if (pasted) {
      input.kind = TerminalInput::Kind::Paste;
      input.text = std::move(*pasted);
      return input;
    }
    if (input.key.name == KeyName::Mouse) {
      const std::optional<MouseEvent> mouse = ReadMouse();
      if (!mouse && !has_mouse()) DropMouseReportBody();
      if (!mouse || input.key.alt) continue;
      input.kind = TerminalInput::Kind::Mouse;
      input.mouse = *mouse;
      return input;
    }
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
  return KeyOfBoundSequence(code);
}

}  // namespace terminal_dialog
