#include "terminal_dialog/terminal/escape_sequence.h"

#include <array>
#include <optional>

namespace terminal_dialog {
namespace {

using Kind = EscapeSequence::Kind;

bool IsParameter(char byte) { return byte >= 0x30 && byte <= 0x3F; }
bool IsIntermediate(char byte) { return byte >= 0x20 && byte <= 0x2F; }
bool IsFinal(char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsControl(char byte) { return (byte >= 0 && byte < 0x20) || byte == 0x7F; }

EscapeSequence Whole(Kind kind, std::size_t length, Key key = {}) {
  EscapeSequence sequence;
  sequence.kind = kind;
  sequence.length = length;
  sequence.key = key;
  return sequence;
}
EscapeSequence Incomplete() { return {}; }

// The parameters as numbers; 0 for one left out, -1 past the last.
struct Numbers {
  std::array<int, 4> values{-1, -1, -1, -1};
  bool plain = true;  // digits and ';' alone, no private marker

  int operator[](std::size_t at) const { return at < values.size() ? values[at] : -1; }
};

Numbers NumbersOf(std::string_view parameters) {
  Numbers numbers;
  if (parameters.empty()) return numbers;
  std::size_t at = 0;
  numbers.values[0] = 0;
  for (char byte : parameters) {
    if (byte == ';') {
      if (++at < numbers.values.size()) numbers.values[at] = 0;
    } else if (byte >= '0' && byte <= '9') {
      if (at < numbers.values.size() && numbers.values[at] < 100000) {
        numbers.values[at] = numbers.values[at] * 10 + (byte - '0');
      }
    } else {
      numbers.plain = false;
    }
  }
  return numbers;
}

// xterm's modifier number: 1 + Shift 1, Alt 2, Ctrl 4, Meta 8 (as Alt).
std::optional<Key> WithModifier(KeyName name, int modifier) {
  if (modifier < 1) modifier = 1;
  if (modifier > 16) return std::nullopt;
  const int bits = modifier - 1;
  return Key::Named(name, (bits & (2 | 8)) != 0, (bits & 4) != 0);
}

// The letter ending a cursor key's sequence, in CSI or SS3.
std::optional<KeyName> CursorKey(char final) {
  switch (final) {
    case 'A':
      return KeyName::Up;
    case 'B':
      return KeyName::Down;
    case 'C':
      return KeyName::Right;
    case 'D':
      return KeyName::Left;
    case 'H':
      return KeyName::Home;
    case 'F':
      return KeyName::End;
    case 'P':
      return KeyName::F1;
    case 'R':
      return KeyName::F3;
    case 'S':
      return KeyName::F4;
    default:
      return std::nullopt;
  }
}

// The number before ~ (VT220, the Linux console, PuTTY, screen, rxvt, xterm's
// editing keys and F5 up). Keys the dialog does not bind give nothing.
std::optional<KeyName> TildeKey(int number) {
  switch (number) {
    case 1:  // VT220's Find, where most terminals put Home
    case 7:  // rxvt
      return KeyName::Home;
    case 4:  // VT220's Select
    case 8:  // rxvt
      return KeyName::End;
    case 3:
      return KeyName::Delete;
    case 5:
      return KeyName::PageUp;
    case 6:
      return KeyName::PageDown;
    case 11:  // rxvt, PuTTY and the old xterm: F1 to F5 as 11 to 15
      return KeyName::F1;
    case 13:
      return KeyName::F3;
    case 14:
      return KeyName::F4;
    case 15:
      return KeyName::F5;
    case 18:
      return KeyName::F7;
    default:
      return std::nullopt;
  }
}

// The keypad's . and 0 to 9 (ESC O n, p to y) as the keys they carry on a
// PC keyboard; 0 (Insert) and 5 give nothing.
std::optional<Key> KeypadKey(char final) {
  constexpr KeyName kKeys[] = {KeyName::Delete, KeyName::None,     KeyName::None, KeyName::End,
                               KeyName::Down,   KeyName::PageDown, KeyName::Left, KeyName::None,
                               KeyName::Right,  KeyName::Home,     KeyName::Up,   KeyName::PageUp};
  const KeyName name = kKeys[final - 'n'];
  if (name == KeyName::None) return std::nullopt;
  return Key::Named(name);
}

EscapeSequence KeyOrDropped(std::optional<Key> key, std::size_t length) {
  return key ? Whole(Kind::Key, length, *key) : Whole(Kind::Dropped, length);
}

std::optional<Key> PlainKey(std::optional<KeyName> name, int modifier) {
  if (!name) return std::nullopt;
  return WithModifier(*name, modifier);
}

// ESC [ parameters intermediates final, whole.
EscapeSequence CsiKey(std::string_view parameters, char final, std::size_t length) {
  const Numbers numbers = NumbersOf(parameters);
  if (parameters.starts_with('<') && (final == 'M' || final == 'm')) {
    const Numbers report = NumbersOf(parameters.substr(1));
    if (!report.plain || report[2] < 1 || report[1] < 1) return Whole(Kind::Dropped, length);
    EscapeSequence mouse = Whole(Kind::Mouse, length);
    mouse.mouse = {report[0], report[1], report[2], final == 'm'};
    return mouse;
  }
  if (!numbers.plain) return Whole(Kind::Dropped, length);
  if (final == '~' && numbers[1] < 0) {
    if (numbers[0] == 200) return Whole(Kind::PasteStart, length);
    if (numbers[0] == 201) return Whole(Kind::PasteEnd, length);
  }
  switch (final) {
    case '~':
      return KeyOrDropped(PlainKey(TildeKey(numbers[0]), numbers[1]), length);
    // rxvt: the same numbers, with Ctrl (^), Shift ($) or both (@).
    case '^':
      return KeyOrDropped(PlainKey(TildeKey(numbers[0]), 5), length);
    case '$':
      return KeyOrDropped(PlainKey(TildeKey(numbers[0]), 2), length);
    case '@':
      return KeyOrDropped(PlainKey(TildeKey(numbers[0]), 6), length);
    case 'Z':
      return Whole(Kind::Key, length, Key::Named(KeyName::BackTab));
    // rxvt's Shift with an arrow.
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      return KeyOrDropped(PlainKey(CursorKey(static_cast<char>(final - 'a' + 'A')), 2), length);
    default:
      break;
  }
  // ESC [ A, or ESC [ 1 ; 5 A with a modifier.
  return KeyOrDropped(PlainKey(CursorKey(final), numbers[1]), length);
}

// ESC O with the application keypad's keys; a digit or 1;N before the final
// is a modifier (xterm before 2000 sent ESC O 5 A).
EscapeSequence Ss3Key(std::string_view parameters, char final, std::size_t length) {
  const Numbers numbers = NumbersOf(parameters);
  if (!numbers.plain) return Whole(Kind::Dropped, length);
  const int modifier = numbers[1] >= 0 ? numbers[1] : numbers[0];
  if (final == 'M') return KeyOrDropped(WithModifier(KeyName::Enter, modifier), length);
  if (final == 'I') return Whole(Kind::Key, length, Key::Named(KeyName::Tab));
  // rxvt's Ctrl with an arrow.
  if (final >= 'a' && final <= 'd') {
    return KeyOrDropped(PlainKey(CursorKey(static_cast<char>(final - 'a' + 'A')), 5), length);
  }
  // The keypad in application mode: rxvt and PuTTY send its digits so with
  // NumLock off, where they are the PC keypad's Home, Up and the rest
  // (xterm and rxvt send the digits themselves with NumLock on).
  if (final >= 'n' && final <= 'y' && final != 'o' && numbers[0] < 0) {
    return KeyOrDropped(KeypadKey(final), length);
  }
  // Its operators: * + , - /.
  if (final >= 'j' && final <= 'o' && numbers[0] < 0) {
    constexpr std::string_view kKeypad = "*+,-./";
    return Whole(Kind::Key, length, Key::Char(static_cast<char32_t>(kKeypad[final - 'j'])));
  }
  if (final == 'X' && numbers[0] < 0) return Whole(Kind::Key, length, Key::Char(U'='));
  return KeyOrDropped(PlainKey(CursorKey(final), modifier), length);
}

// ESC [ or ESC O, then parameter bytes, intermediate bytes and a final byte.
EscapeSequence ControlSequence(std::string_view bytes) {
  const bool csi = bytes[1] == '[';
  std::size_t at = 2;
  // The Linux console's F1 to F5: ESC [ [ A to E, one byte after the second [.
  if (csi && bytes.size() > 2 && bytes[2] == '[') {
    if (bytes.size() < 4) return Incomplete();
    if (IsControl(bytes[3])) return Whole(Kind::Dropped, 3);
    constexpr KeyName kConsoleKeys[] = {KeyName::F1, KeyName::None, KeyName::F3, KeyName::F4,
                                        KeyName::F5};
    const int index = bytes[3] - 'A';
    if (index < 0 || index > 4 || kConsoleKeys[index] == KeyName::None) {
      return Whole(Kind::Dropped, 4);
    }
    return Whole(Kind::Key, 4, Key::Named(kConsoleKeys[index]));
  }
  // The old mouse report: ESC [ M and three bytes of any value.
  if (csi && bytes.size() > 2 && bytes[2] == 'M') {
    return bytes.size() < 6 ? Incomplete() : Whole(Kind::Dropped, 6);
  }
  while (at < bytes.size() && IsParameter(bytes[at])) ++at;
  const std::string_view parameters = bytes.substr(2, at - 2);
  // rxvt's Shift ending, $, comes where an intermediate byte would.
  const bool rxvt_shift = csi && at < bytes.size() && bytes[at] == '$' && !parameters.empty() &&
                          NumbersOf(parameters).plain;
  if (rxvt_shift) return CsiKey(parameters, '$', at + 1);
  while (at < bytes.size() && IsIntermediate(bytes[at])) ++at;
  if (at == bytes.size()) return Incomplete();
  const char final = bytes[at];
  if (!IsFinal(final)) return Whole(Kind::Dropped, at);  // a control byte cuts it short
  if (at > 2 + parameters.size()) return Whole(Kind::Dropped, at + 1);  // intermediates
  EscapeSequence read = csi ? CsiKey(parameters, final, at + 1) : Ss3Key(parameters, final, at + 1);
  read.final = final;
  return read;
}

// OSC, DCS, APC, PM: up to BEL or ESC \ (ST).
EscapeSequence StringSequence(std::string_view bytes) {
  for (std::size_t at = 2; at < bytes.size(); ++at) {
    if (bytes[at] == '\a') return Whole(Kind::Dropped, at + 1);
    if (bytes[at] == '\x1b') {
      if (at + 1 == bytes.size()) return Incomplete();
      return Whole(Kind::Dropped, bytes[at + 1] == '\\' ? at + 2 : at);
    }
  }
  return Incomplete();
}

}  // namespace

bool StartsSequence(char byte) {
  return byte == '[' || byte == 'O' || byte == ']' || byte == 'P' || byte == '_' || byte == '^';
}

EscapeSequence ReadEscapeSequence(std::string_view bytes) {
  if (bytes.size() < 2) return Incomplete();
  if (bytes[1] == '[' || bytes[1] == 'O') {
    if (bytes.size() == 2) return Incomplete();
    return ControlSequence(bytes);
  }
  return StringSequence(bytes);
}

}  // namespace terminal_dialog
