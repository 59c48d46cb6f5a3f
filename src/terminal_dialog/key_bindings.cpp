#include "terminal_dialog/key_bindings.h"

#include <array>
#include <vector>

#include "terminal_dialog/terminal/named_keys.h"

namespace terminal_dialog {
namespace {

constexpr Places kList = PlaceBit(Place::List);
constexpr Places kField = PlaceBit(Place::Field);
constexpr Places kTypes = PlaceBit(Place::Types);
constexpr Places kButtons = PlaceBit(Place::Buttons);
constexpr Places kQuestion = PlaceBit(Place::Question);
constexpr Places kMessage = PlaceBit(Place::Message);
constexpr Places kFilter = PlaceBit(Place::Filter);
constexpr Places kChoice = PlaceBit(Place::Choice);
constexpr Places kInput = PlaceBit(Place::Input);
constexpr Places kDialog = kList | kField | kTypes | kButtons | kFilter;
constexpr Places kLines = kField | kFilter | kInput;

constexpr Key Named(KeyName name) { return Key::Named(name); }
constexpr Key AltNamed(KeyName name) { return Key::Named(name, true); }
constexpr Key Ch(char32_t ch) { return Key::Char(ch); }
constexpr Key Ctrl(char letter) { return Key::Char(static_cast<char32_t>(letter - 'a' + 1)); }
constexpr Key Alt(char letter) { return Key::Char(static_cast<char32_t>(letter), true); }
constexpr Key kPrintable = Key::Char(kAnyPrintable);

constexpr Binding B(Key key, Places where, Action action, std::string_view help,
                    std::string_view row = {}, bool row_says_kind = false) {
  return {key, where, action, help, row, row_says_kind};
}

constexpr std::string_view kSortHelp = "by name, size, date, type (again: the other way)";

// Place by place, then what works anywhere in the dialog: the first binding
// that fits the key and the place is the one taken.
constexpr std::array kBindings{
    // Questions: the Yes and No buttons.
    B(Ch(U'y'), kQuestion, Action::Yes, "yes", "Y:yes"),
    B(Alt('y'), kQuestion, Action::Yes, "yes"),
    B(Ch(U'n'), kQuestion, Action::No, "no", "N:no"),
    B(Alt('n'), kQuestion, Action::No, "no"),
    B(Named(KeyName::Enter), kQuestion, Action::Answer, "the button chosen", "Enter:answer"),
    B(Named(KeyName::Escape), kQuestion, Action::No, "no", "Esc:no"),
    B(Ctrl('c'), kQuestion, Action::No, "no"),
    B(Ctrl('g'), kQuestion, Action::No, "no"),
    B(Alt('c'), kQuestion, Action::No, "no"),
    B(Named(KeyName::Left), kQuestion, Action::OtherAnswer, "the other button"),
    B(Named(KeyName::Right), kQuestion, Action::OtherAnswer, "the other button"),
    B(Ctrl('b'), kQuestion, Action::OtherAnswer, "the other button"),
    B(Ctrl('f'), kQuestion, Action::OtherAnswer, "the other button"),
    B(Named(KeyName::Tab), kQuestion, Action::OtherAnswer, "the other button"),
    B(Named(KeyName::BackTab), kQuestion, Action::OtherAnswer, "the other button"),

    // Messages: the OK button.
    B(Named(KeyName::Enter), kMessage, Action::Close, "close", "Enter:close"),
    B(Ch(U'o'), kMessage, Action::Close, "close"),
    B(Alt('o'), kMessage, Action::Close, "close"),
    B(Ch(U' '), kMessage, Action::Close, "close"),
    B(Key::Char(U' ', true), kMessage, Action::Close, "close"),
    B(Named(KeyName::Escape), kMessage, Action::Close, "close"),
    B(Ctrl('c'), kMessage, Action::Close, "close"),
    B(Ctrl('g'), kMessage, Action::Close, "close"),
    B(Alt('c'), kMessage, Action::Close, "close"),
    B(Named(KeyName::PageDown), kMessage, Action::PageDown, "scroll", "PgUp/PgDn:scroll"),
    B(Named(KeyName::PageUp), kMessage, Action::PageUp, "scroll"),
    B(Named(KeyName::Down), kMessage, Action::Down, "scroll"),
    B(Named(KeyName::Up), kMessage, Action::Up, "scroll"),
    B(Named(KeyName::Home), kMessage, Action::Home, "scroll"),
    B(Named(KeyName::End), kMessage, Action::End, "scroll"),

    // A drop-down list: the types, or the places to look in.
    B(Named(KeyName::Enter), kChoice, Action::Choose, "choose", "Enter:choose"),
    B(Ch(U' '), kChoice, Action::Choose, "choose"),
    B(Named(KeyName::Escape), kChoice, Action::CloseChoice, "close, nothing chosen", "Esc:close"),
    B(Ctrl('c'), kChoice, Action::CloseChoice, "close, nothing chosen"),
    B(Ctrl('g'), kChoice, Action::CloseChoice, "close, nothing chosen"),
    B(Named(KeyName::F4), kChoice, Action::CloseChoice, "close, nothing chosen"),
    B(AltNamed(KeyName::Up), kChoice, Action::CloseChoice, "close, nothing chosen"),
    B(Named(KeyName::Tab), kChoice, Action::CloseChoice, "close, nothing chosen"),
    B(Named(KeyName::Up), kChoice, Action::Up, "move", "Up/Down:move"),
    B(Ctrl('p'), kChoice, Action::Up, "move"),
    B(Named(KeyName::Down), kChoice, Action::Down, "move"),
    B(Ctrl('n'), kChoice, Action::Down, "move"),
    B(Named(KeyName::PageUp), kChoice, Action::Home, "move"),
    B(Named(KeyName::Home), kChoice, Action::Home, "move"),
    B(Named(KeyName::PageDown), kChoice, Action::End, "move"),
    B(Named(KeyName::End), kChoice, Action::End, "move"),

    // The line for a new folder's name.
    B(Named(KeyName::Enter), kInput, Action::MakeFolder, "make the folder", "Enter:make"),
    B(Named(KeyName::Escape), kInput, Action::CloseChoice, "make none", "Esc:cancel"),
    B(Ctrl('c'), kInput, Action::CloseChoice, "make none"),
    B(Ctrl('g'), kInput, Action::CloseChoice, "make none"),

    // The filter line: what is typed narrows the list to the names holding it.
    B(Named(KeyName::Enter), kFilter, Action::KeepFilter, "to the list, narrowed", "Enter:keep"),
    B(Named(KeyName::Tab), kFilter, Action::KeepFilter, "to the list, narrowed"),
    B(Named(KeyName::Escape), kFilter, Action::EndFilter, "end the filter", "Esc:all"),
    B(Ctrl('c'), kFilter, Action::EndFilter, "end the filter"),
    B(Ctrl('g'), kFilter, Action::EndFilter, "end the filter"),
    B(Named(KeyName::Up), kFilter, Action::Up, "move in the list", "Up/Down:move"),
    B(Ctrl('p'), kFilter, Action::Up, "move in the list"),
    B(Named(KeyName::Down), kFilter, Action::Down, "move in the list"),
    B(Ctrl('n'), kFilter, Action::Down, "move in the list"),
    B(Named(KeyName::PageUp), kFilter, Action::PageUp, "move in the list"),
    B(Named(KeyName::PageDown), kFilter, Action::PageDown, "move in the list"),

    // The list.
    B(Named(KeyName::Up), kList, Action::Up, "move"),
    B(Ctrl('p'), kList, Action::Up, "move"),
    B(Named(KeyName::Down), kList, Action::Down, "move"),
    B(Ctrl('n'), kList, Action::Down, "move"),
    B(Named(KeyName::PageUp), kList, Action::PageUp, "move"),
    B(Named(KeyName::PageDown), kList, Action::PageDown, "move"),
    B(Named(KeyName::Home), kList, Action::Home, "move"),
    B(Ctrl('a'), kList, Action::Home, "move"),
    B(Named(KeyName::End), kList, Action::End, "move"),
    B(Ctrl('e'), kList, Action::End, "move"),
    B(Named(KeyName::Enter), kList, Action::Activate, "open or take", "Enter:", true),
    B(Named(KeyName::Backspace), kList, Action::GoUp, "up one folder", "Bksp:up"),
    B(Ctrl('h'), kList, Action::GoUp, "up one folder"),
    B(Named(KeyName::Left), kList, Action::GoUp, "up one folder"),
    B(Named(KeyName::Right), kList, Action::OpenFolder, "open the folder"),
    B(Ch(U'/'), kList, Action::StartFilter, "filter the list", "/:filter"),
    B(kPrintable, kList, Action::Text, "jump to a name"),

    // The file-name field.
    B(Ctrl('b'), kField, Action::CursorLeft, "move"),
    B(Ctrl('a'), kField, Action::CursorHome, "move"),
    B(Ctrl('e'), kField, Action::CursorEnd, "move"),
    B(Ctrl('d'), kField, Action::DeleteForward, "delete"),
    B(Ctrl('k'), kField, Action::KillToEnd, "cut to the end"),
    B(Named(KeyName::Up), kField, Action::ToList, "to the list"),
    B(Ctrl('p'), kField, Action::ToList, "to the list"),
    B(Named(KeyName::Down), kField, Action::ToList, "to the list"),
    B(Ctrl('n'), kField, Action::ToList, "to the list"),
    B(Named(KeyName::Enter), kField, Action::TakeName, "take the name", "Enter:", true),
    B(Named(KeyName::Tab), kField, Action::Complete, "complete, then next control", "Tab:complete"),

    // Typing in a line: the file name, the filter, a new folder's name.
    B(Named(KeyName::Left), kLines, Action::CursorLeft, "move"),
    B(Named(KeyName::Right), kLines, Action::CursorRight, "move"),
    B(Named(KeyName::Home), kLines, Action::CursorHome, "move"),
    B(Named(KeyName::End), kLines, Action::CursorEnd, "move"),
    B(Named(KeyName::Backspace), kLines, Action::DeleteBack, "delete back"),
    B(Ctrl('h'), kLines, Action::DeleteBack, "delete back"),
    B(Named(KeyName::Delete), kLines, Action::DeleteForward, "delete"),
    B(Ctrl('u'), kLines, Action::ClearField, "clear"),
    B(Ctrl('w'), kLines, Action::DeleteWord, "cut a word"),
    B(kPrintable, kLines, Action::Text, "type"),

    // The type list.
    B(Named(KeyName::Enter), kTypes, Action::OpenTypes, "the list of types", "Enter:list"),
    B(AltNamed(KeyName::Down), kTypes, Action::OpenTypes, "the list of types"),
    B(Named(KeyName::F4), kTypes, Action::OpenTypes, "the list of types"),
    B(Named(KeyName::Up), kTypes, Action::PreviousType, "previous type", "Up/Down:type"),
    B(Named(KeyName::Left), kTypes, Action::PreviousType, "previous type"),
    B(Ctrl('p'), kTypes, Action::PreviousType, "previous type"),
    B(Ctrl('b'), kTypes, Action::PreviousType, "previous type"),
    B(Named(KeyName::Down), kTypes, Action::NextType, "next type"),
    B(Named(KeyName::Right), kTypes, Action::NextType, "next type"),
    B(Ctrl('n'), kTypes, Action::NextType, "next type"),
    B(kPrintable, kTypes, Action::NextType, "next type"),
    B(Named(KeyName::Home), kTypes, Action::FirstType, "first type"),
    B(Ctrl('a'), kTypes, Action::FirstType, "first type"),
    B(Named(KeyName::End), kTypes, Action::LastType, "last type"),
    B(Ctrl('e'), kTypes, Action::LastType, "last type"),

    // The Open or Save button and Cancel.
    B(Named(KeyName::Enter), kButtons, Action::PressButton, "press", "Enter:press"),
    B(Ch(U' '), kButtons, Action::PressButton, "press"),
    B(Named(KeyName::Left), kButtons, Action::OtherButton, "the other button"),
    B(Named(KeyName::Right), kButtons, Action::OtherButton, "the other button"),
    B(Named(KeyName::Up), kButtons, Action::OtherButton, "the other button"),
    B(Named(KeyName::Down), kButtons, Action::OtherButton, "the other button"),
    B(Ctrl('b'), kButtons, Action::OtherButton, "the other button"),
    B(Ctrl('p'), kButtons, Action::OtherButton, "the other button"),
    B(Ctrl('n'), kButtons, Action::OtherButton, "the other button"),

    // Anywhere in the dialog.
    B(Named(KeyName::Tab), kDialog, Action::NextFocus, "next control", "Tab:next"),
    B(Named(KeyName::BackTab), kDialog, Action::PreviousFocus, "previous control"),
    B(Named(KeyName::Escape), kDialog, Action::Cancel, "cancel", "Esc:cancel"),
    B(Ctrl('c'), kDialog, Action::Cancel, "cancel"),
    B(Ctrl('g'), kDialog, Action::Cancel, "cancel"),
    B(Alt('c'), kDialog, Action::Cancel, "cancel"),
    B(Alt('o'), kDialog, Action::PressOk, "open or save"),
    B(Alt('s'), kDialog, Action::PressOk, "open or save"),
    B(Alt('i'), kDialog, Action::FocusList, "to the list"),
    B(Alt('n'), kDialog, Action::FocusField, "to the name"),
    B(Alt('t'), kDialog, Action::FocusTypes, "to the types"),
    B(Ctrl('f'), kDialog, Action::StartFilter, "filter the list"),
    B(Alt('1'), kDialog, Action::SortByName, kSortHelp),
    B(Alt('2'), kDialog, Action::SortBySize, kSortHelp),
    B(Alt('3'), kDialog, Action::SortByDate, kSortHelp),
    B(Alt('4'), kDialog, Action::SortByType, kSortHelp),
    B(AltNamed(KeyName::Left), kDialog, Action::Back, "back, forward"),
    B(AltNamed(KeyName::Right), kDialog, Action::Forward, "back, forward"),
    B(AltNamed(KeyName::Up), kDialog, Action::UpFolder, "up one folder"),
    B(Alt('l'), kDialog, Action::LookIn, "places to look in"),
    B(Named(KeyName::F7), kDialog, Action::NewFolder, "new folder (Save As)"),
    B(Alt('d'), kDialog, Action::ToggleDetails, "details on/off"),
    B(Named(KeyName::F1), kDialog, Action::Help, "all keys", "F1:keys"),
    B(Alt('h'), kDialog, Action::ToggleHidden, "hidden names", "Alt-H:hidden"),
    B(Named(KeyName::F3), kDialog, Action::ToggleHidden, "hidden names"),
    B(Alt('m'), kDialog, Action::ToggleMouse, "mouse on/off", "Alt-M:mouse"),
    B(Named(KeyName::F4), kDialog, Action::ToggleMouse, "mouse on/off"),
    B(Ctrl('l'), kDialog, Action::Redraw, "read again"),
    B(Named(KeyName::F5), kDialog, Action::Redraw, "read again"),
    B(Ctrl('z'), kDialog, Action::Suspend, "suspend"),
    B(Named(KeyName::Resize), kDialog, Action::Resize, ""),
};

bool IsPrintable(const Key& key) {
  return key.name == KeyName::Char && !key.alt && key.ch >= 0x20 && key.ch != 0x7F &&
         !(key.ch >= 0x80 && key.ch < 0xA0);
}

char32_t FoldLetter(char32_t ch) { return ch >= U'A' && ch <= U'Z' ? ch - U'A' + U'a' : ch; }

bool Fits(const Key& bound, const Key& key) {
  if (bound.name != key.name) return false;
  if (bound.name == KeyName::Char && bound.ch == kAnyPrintable) return IsPrintable(key);
  return bound.alt == key.alt && (bound.name != KeyName::Char || bound.ch == FoldLetter(key.ch));
}

bool Applies(const Binding& binding, Place place) { return (binding.where & PlaceBit(place)) != 0; }

// An earlier binding for the same key in the place takes it first.
bool Shadowed(const Binding& binding, Place place) {
  for (const Binding& earlier : kBindings) {
    if (&earlier == &binding) return false;
    if (Applies(earlier, place) && earlier.key == binding.key) return true;
  }
  return false;
}

std::string CharLabel(char32_t ch) {
  switch (ch) {
    case kAnyPrintable:
      return "letters";
    case U' ':
      return "Space";
    default:
      break;
  }
  if (ch < 0x20) return "Ctrl-" + std::string(1, static_cast<char>('A' + ch - 1));
  if (ch >= U'a' && ch <= U'z') return std::string(1, static_cast<char>(ch - U'a' + U'A'));
  return std::string(1, static_cast<char>(ch));
}

// "Up", "Ctrl-P", "Down", "Ctrl-N" as "Up/Down/Ctrl-P/N": plain keys first,
// then each modifier's letters after one prefix.
std::string JoinLabels(const std::vector<std::string>& labels) {
  std::string joined;
  for (std::string_view prefix : {"", "Ctrl-", "Alt-"}) {
    bool first = true;
    for (const std::string& label : labels) {
      const bool with = label.rfind("Ctrl-", 0) == 0 || label.rfind("Alt-", 0) == 0;
      if (prefix.empty() ? with : label.rfind(prefix, 0) != 0) continue;
      if (!joined.empty()) joined += "/";
      joined += first ? label : label.substr(prefix.size());
      first = false;
    }
  }
  return joined;
}

// One line of F1's list: the keys of each deed, joined.
std::string HelpLine(std::string_view title, Places where) {
  struct Deed {
    std::string_view help;
    std::vector<std::string> keys;
  };
  std::vector<Deed> deeds;
  for (const Binding& binding : kBindings) {
    if (binding.where != where || binding.help.empty()) continue;
    auto deed = deeds.begin();
    while (deed != deeds.end() && deed->help != binding.help) ++deed;
    if (deed == deeds.end()) deed = deeds.insert(deeds.end(), Deed{binding.help, {}});
    const std::string label = KeyLabel(binding.key);
    bool known = false;
    for (const std::string& key : deed->keys) known = known || key == label;
    if (!known) deed->keys.push_back(label);
  }
  std::string line(title);
  line += ":";
  for (std::size_t i = 0; i < deeds.size(); ++i) {
    line += i == 0 ? " " : "; ";
    line += JoinLabels(deeds[i].keys);
    line += " ";
    line += deeds[i].help;
  }
  return line + ".";
}

}  // namespace

std::span<const Binding> KeyBindings() { return kBindings; }

KeyAction ActionFor(const Key& key, Place place) {
  for (const Binding& binding : kBindings) {
    if (Applies(binding, place) && Fits(binding.key, key)) return {binding.action, key.ch};
  }
  return {};
}

std::string KeyLabel(const Key& key) {
  if (key.name != KeyName::Char) {
    const NamedKey* named = FindNamedKey(key.name);
    return (key.alt ? "Alt-" : "") + std::string(named != nullptr ? named->label : "");
  }
  if (key.alt) return "Alt-" + CharLabel(key.ch);
  return CharLabel(key.ch);
}

std::string KeyRow(Place place, file_dialog::DialogKind kind, std::size_t width) {
  std::string row;
  for (const Binding& binding : kBindings) {
    if (binding.row.empty() || !Applies(binding, place) || Shadowed(binding, place)) continue;
    std::string entry(binding.row);
    if (binding.row_says_kind) entry += kind == file_dialog::DialogKind::Open ? "open" : "save";
    if (!row.empty()) entry.insert(0, "  ");
    // Whole entries only: the first ones are what matters most here.
    if (row.size() + entry.size() > width) break;
    row += entry;
  }
  return row;
}

std::string AllKeysHelp() {
  return HelpLine("Anywhere", kDialog) + "\n" + HelpLine("List", kList) + "\n" +
         HelpLine("Typing", kLines) + "\n" + HelpLine("File name", kField) + "\n" +
         HelpLine("Files of type", kTypes) + "\n" + HelpLine("Buttons", kButtons) + "\n" +
         HelpLine("Filter line", kFilter) + "\n" + HelpLine("Drop-down lists", kChoice) + "\n" +
         HelpLine("New folder's name", kInput) + "\n" + HelpLine("Questions", kQuestion) + "\n" +
         HelpLine("Messages", kMessage);
}

}  // namespace terminal_dialog
