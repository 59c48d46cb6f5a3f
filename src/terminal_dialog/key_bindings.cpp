#include "terminal_dialog/key_bindings.h"

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

#include "terminal_dialog/terminal/named_keys.h"
#include "terminal_dialog/view/view_text.h"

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
// Every place, the boxes over the dialog too: what the terminal asks of the
// dialog (a stop, a new size) and the list of keys.
constexpr Places kEverywhere = kDialog | kQuestion | kMessage | kChoice | kInput;

constexpr Key Named(KeyName name) { return Key::Named(name); }
constexpr Key AltNamed(KeyName name) { return Key::Named(name, true); }
constexpr Key CtrlNamed(KeyName name) { return Key::Named(name, false, true); }
constexpr Key Ch(char32_t ch) { return Key::Char(ch); }
constexpr Key Ctrl(char letter) { return Key::Char(static_cast<char32_t>(letter - 'a' + 1)); }
constexpr Key Alt(char letter) { return Key::Char(static_cast<char32_t>(letter), true); }
constexpr Key kPrintable = Key::Char(kAnyPrintable);

using S = DialogSession;

// A key of one place; in the dialog (no box over it) it clears the message
// line first.
constexpr Binding B(Key key, Places where, KeyHandler handler, std::string_view help,
                    std::string_view row = {}, bool row_says_kind = false) {
  return {key, where, help, row, row_says_kind, handler, false};
}

// A key of the dialog as a whole, which leaves the message line as it is.
constexpr Binding D(Key key, Places where, KeyHandler handler, std::string_view help,
                    std::string_view row = {}, bool row_says_kind = false) {
  return {key, where, help, row, row_says_kind, handler, true};
}

constexpr std::string_view kSortHelp = "by name, size, date, type (again: the other way)";

// Place by place, then the typing keys, then what works anywhere in the
// dialog. Each binding's places are one layer of ChainOf's; in a layer the
// first binding that fits the key is the one taken.
constexpr std::array kBindings{
    // Questions: the Yes and No buttons.
    B(Ch(U'y'), kQuestion, &S::AnswerYes, "yes", "Y:yes"),
    B(Alt('y'), kQuestion, &S::AnswerYes, "yes"),
    B(Ch(U'n'), kQuestion, &S::AnswerNo, "no", "N:no"),
    B(Alt('n'), kQuestion, &S::AnswerNo, "no"),
    B(Named(KeyName::Enter), kQuestion, &S::AnswerChosen, "the button chosen", "Enter:answer"),
    B(Named(KeyName::Escape), kQuestion, &S::AnswerNo, "no", "Esc:no"),
    B(Ctrl('c'), kQuestion, &S::AnswerNo, "no"),
    B(Ctrl('g'), kQuestion, &S::AnswerNo, "no"),
    B(Alt('c'), kQuestion, &S::AnswerNo, "no"),
    B(Named(KeyName::Left), kQuestion, &S::OtherAnswer, "the other button"),
    B(Named(KeyName::Right), kQuestion, &S::OtherAnswer, "the other button"),
    B(Ctrl('b'), kQuestion, &S::OtherAnswer, "the other button"),
    B(Ctrl('f'), kQuestion, &S::OtherAnswer, "the other button"),
    B(Named(KeyName::Tab), kQuestion, &S::OtherAnswer, "the other button"),
    B(Named(KeyName::BackTab), kQuestion, &S::OtherAnswer, "the other button"),

    // Messages: the OK button.
    B(Named(KeyName::Enter), kMessage, &S::CloseMessage, "close", "Enter:close"),
    B(Ch(U'o'), kMessage, &S::CloseMessage, "close"),
    B(Alt('o'), kMessage, &S::CloseMessage, "close"),
    B(Ch(U' '), kMessage, &S::CloseMessage, "close"),
    B(Key::Char(U' ', true), kMessage, &S::CloseMessage, "close"),
    B(Named(KeyName::Escape), kMessage, &S::CloseMessage, "close"),
    B(Ctrl('c'), kMessage, &S::CloseMessage, "close"),
    B(Ctrl('g'), kMessage, &S::CloseMessage, "close"),
    B(Alt('c'), kMessage, &S::CloseMessage, "close"),
    B(Named(KeyName::PageDown), kMessage, &S::ScrollPageDown, "scroll", "PgUp/PgDn:scroll"),
    B(Named(KeyName::PageUp), kMessage, &S::ScrollPageUp, "scroll"),
    B(Named(KeyName::Down), kMessage, &S::ScrollDown, "scroll"),
    B(Named(KeyName::Up), kMessage, &S::ScrollUp, "scroll"),
    B(Named(KeyName::Home), kMessage, &S::ScrollHome, "scroll"),
    B(Named(KeyName::End), kMessage, &S::ScrollEnd, "scroll"),

    // A drop-down list: the types, or the places to look in.
    B(Named(KeyName::Enter), kChoice, &S::Choose, "choose", "Enter:choose"),
    B(Ch(U' '), kChoice, &S::Choose, "choose"),
    B(Named(KeyName::Escape), kChoice, &S::CloseChoice, "close, nothing chosen", "Esc:close"),
    B(Ctrl('c'), kChoice, &S::CloseChoice, "close, nothing chosen"),
    B(Ctrl('g'), kChoice, &S::CloseChoice, "close, nothing chosen"),
    B(Named(KeyName::F4), kChoice, &S::CloseChoice, "close, nothing chosen"),
    B(AltNamed(KeyName::Up), kChoice, &S::CloseChoice, "close, nothing chosen"),
    B(Named(KeyName::Tab), kChoice, &S::CloseChoice, "close, nothing chosen"),
    B(Named(KeyName::Up), kChoice, &S::ChoiceUp, "move", "Up/Down:move"),
    B(Ctrl('p'), kChoice, &S::ChoiceUp, "move"),
    B(Named(KeyName::Down), kChoice, &S::ChoiceDown, "move"),
    B(Ctrl('n'), kChoice, &S::ChoiceDown, "move"),
    B(Named(KeyName::PageUp), kChoice, &S::ChoiceFirst, "move"),
    B(Named(KeyName::Home), kChoice, &S::ChoiceFirst, "move"),
    B(Named(KeyName::PageDown), kChoice, &S::ChoiceLast, "move"),
    B(Named(KeyName::End), kChoice, &S::ChoiceLast, "move"),
    B(kPrintable, kChoice, &S::ChoiceByLetter, "the next line starting with it"),

    // The line for a new folder's name.
    B(Named(KeyName::Enter), kInput, &S::MakeFolder, "make the folder", "Enter:make"),
    B(Named(KeyName::Escape), kInput, &S::CloseChoice, "make none", "Esc:cancel"),
    B(Ctrl('c'), kInput, &S::CloseChoice, "make none"),
    B(Ctrl('g'), kInput, &S::CloseChoice, "make none"),

    // The filter line: what is typed narrows the list to the names holding it.
    B(Named(KeyName::Enter), kFilter, &S::KeepFilter, "to the list, narrowed", "Enter:keep"),
    B(Named(KeyName::Tab), kFilter, &S::KeepFilter, "to the list, narrowed"),
    B(Named(KeyName::Escape), kFilter, &S::EndFilter, "end the filter", "Esc:all"),
    B(Ctrl('c'), kFilter, &S::EndFilter, "end the filter"),
    B(Ctrl('g'), kFilter, &S::EndFilter, "end the filter"),
    B(Named(KeyName::Up), kFilter, &S::RowUp, "move in the list", "Up/Down:move"),
    B(Ctrl('p'), kFilter, &S::RowUp, "move in the list"),
    B(Named(KeyName::Down), kFilter, &S::RowDown, "move in the list"),
    B(Ctrl('n'), kFilter, &S::RowDown, "move in the list"),
    B(Named(KeyName::PageUp), kFilter, &S::PageUp, "move in the list"),
    B(Named(KeyName::PageDown), kFilter, &S::PageDown, "move in the list"),

    // The list.
    B(Named(KeyName::Up), kList, &S::RowUp, "move"),
    B(Ctrl('p'), kList, &S::RowUp, "move"),
    B(Named(KeyName::Down), kList, &S::RowDown, "move"),
    B(Ctrl('n'), kList, &S::RowDown, "move"),
    B(Named(KeyName::PageUp), kList, &S::PageUp, "move"),
    B(Named(KeyName::PageDown), kList, &S::PageDown, "move"),
    B(Named(KeyName::Home), kList, &S::FirstRow, "move"),
    B(Ctrl('a'), kList, &S::FirstRow, "move"),
    B(Named(KeyName::End), kList, &S::LastRow, "move"),
    B(Ctrl('e'), kList, &S::LastRow, "move"),
    B(Named(KeyName::Enter), kList, &S::Activate, "open or take", "Enter:", true),
    B(Named(KeyName::Backspace), kList, &S::GoUp, "up one folder", "Bksp:up"),
    B(Ctrl('h'), kList, &S::GoUp, "up one folder"),
    B(Named(KeyName::Left), kList, &S::GoUp, "up one folder"),
    B(Named(KeyName::Right), kList, &S::OpenFolder, "open the folder"),
    D(Ch(U'/'), kList, &S::StartFilter, "filter the list", "/:filter"),
    B(kPrintable, kList, &S::JumpToName, "jump to a name"),

    // The file-name field.
    B(Ctrl('b'), kField, &S::CursorLeft, "move"),
    B(Ctrl('a'), kField, &S::CursorHome, "move"),
    B(Ctrl('e'), kField, &S::CursorEnd, "move"),
    B(Ctrl('d'), kField, &S::DeleteForward, "delete"),
    B(Ctrl('k'), kField, &S::KillToEnd, "cut to the end"),
    B(Named(KeyName::Up), kField, &S::ToList, "to the list"),
    B(Ctrl('p'), kField, &S::ToList, "to the list"),
    B(Named(KeyName::Down), kField, &S::ToList, "to the list"),
    B(Ctrl('n'), kField, &S::ToList, "to the list"),
    B(Named(KeyName::Enter), kField, &S::TakeName, "take the name", "Enter:", true),
    D(Named(KeyName::Tab), kField, &S::Complete, "complete, then next control", "Tab:complete"),

    // Typing in a line: the file name, the filter, a new folder's name.
    B(Named(KeyName::Left), kLines, &S::CursorLeft, "move"),
    B(Named(KeyName::Right), kLines, &S::CursorRight, "move"),
    B(CtrlNamed(KeyName::Left), kLines, &S::WordLeft, "move by words"),
    B(CtrlNamed(KeyName::Right), kLines, &S::WordRight, "move by words"),
    B(Named(KeyName::Home), kLines, &S::CursorHome, "move"),
    B(Named(KeyName::End), kLines, &S::CursorEnd, "move"),
    B(Named(KeyName::Backspace), kLines, &S::DeleteBack, "delete back"),
    B(Ctrl('h'), kLines, &S::DeleteBack, "delete back"),
    B(Named(KeyName::Delete), kLines, &S::DeleteForward, "delete"),
    B(Ctrl('u'), kLines, &S::ClearLine, "clear"),
    B(Ctrl('w'), kLines, &S::DeleteWord, "cut a word"),
    B(kPrintable, kLines, &S::TypeText, "type"),

    // The type list.
    B(Named(KeyName::Enter), kTypes, &S::OpenTypes, "the list of types", "Enter:list"),
    B(AltNamed(KeyName::Down), kTypes, &S::OpenTypes, "the list of types"),
    B(Named(KeyName::F4), kTypes, &S::OpenTypes, "the list of types"),
    B(Named(KeyName::Up), kTypes, &S::PreviousType, "previous type", "Up/Down:type"),
    B(Named(KeyName::Left), kTypes, &S::PreviousType, "previous type"),
    B(Ctrl('p'), kTypes, &S::PreviousType, "previous type"),
    B(Ctrl('b'), kTypes, &S::PreviousType, "previous type"),
    B(Named(KeyName::Down), kTypes, &S::NextType, "next type"),
    B(Named(KeyName::Right), kTypes, &S::NextType, "next type"),
    B(Ctrl('n'), kTypes, &S::NextType, "next type"),
    B(kPrintable, kTypes, &S::TypeByLetter, "the next type starting with it"),
    B(Named(KeyName::Home), kTypes, &S::FirstType, "first type"),
    B(Ctrl('a'), kTypes, &S::FirstType, "first type"),
    B(Named(KeyName::End), kTypes, &S::LastType, "last type"),
    B(Ctrl('e'), kTypes, &S::LastType, "last type"),

    // The Open or Save button and Cancel.
    B(Named(KeyName::Enter), kButtons, &S::PressButton, "press", "Enter:press"),
    B(Ch(U' '), kButtons, &S::PressButton, "press"),
    B(Named(KeyName::Left), kButtons, &S::OtherButton, "the other button"),
    B(Named(KeyName::Right), kButtons, &S::OtherButton, "the other button"),
    B(Named(KeyName::Up), kButtons, &S::OtherButton, "the other button"),
    B(Named(KeyName::Down), kButtons, &S::OtherButton, "the other button"),
    B(Ctrl('b'), kButtons, &S::OtherButton, "the other button"),
    B(Ctrl('p'), kButtons, &S::OtherButton, "the other button"),
    B(Ctrl('n'), kButtons, &S::OtherButton, "the other button"),

    // Anywhere in the dialog.
    D(Named(KeyName::Tab), kDialog, &S::NextFocus, "next control", "Tab:next"),
    D(Named(KeyName::BackTab), kDialog, &S::PreviousFocus, "previous control"),
    D(Named(KeyName::Escape), kDialog, &S::Escape, "cancel", "Esc:cancel"),
    D(Ctrl('c'), kDialog, &S::Cancel, "cancel"),
    D(Ctrl('g'), kDialog, &S::Cancel, "cancel"),
    D(Alt('c'), kDialog, &S::Cancel, "cancel"),
    D(Alt('o'), kDialog, &S::PressOk, "open or save"),
    D(Alt('s'), kDialog, &S::PressOk, "open or save"),
    D(Alt('i'), kDialog, &S::FocusList, "to the list"),
    D(Alt('n'), kDialog, &S::FocusField, "to the name"),
    D(Alt('t'), kDialog, &S::FocusTypes, "to the types"),
    D(Ctrl('f'), kDialog, &S::StartFilter, "filter the list"),
    D(Alt('1'), kDialog, &S::SortByName, kSortHelp),
    D(Alt('2'), kDialog, &S::SortBySize, kSortHelp),
    D(Alt('3'), kDialog, &S::SortByDate, kSortHelp),
    D(Alt('4'), kDialog, &S::SortByType, kSortHelp),
    D(AltNamed(KeyName::Left), kDialog, &S::Back, "back, forward"),
    D(AltNamed(KeyName::Right), kDialog, &S::Forward, "back, forward"),
    D(AltNamed(KeyName::Up), kDialog, &S::UpFolder, "up one folder"),
    D(Alt('l'), kDialog, &S::LookIn, "places to look in"),
    D(Named(KeyName::F7), kDialog, &S::NewFolder, "new folder (Save As)"),
    D(Alt('d'), kDialog, &S::ToggleDetails, "details on/off"),
    D(Named(KeyName::F1), kEverywhere, &S::Help, "the keys", "F1:keys"),
    D(Ctrl('z'), kEverywhere, &S::Suspend, "suspend"),
    D(Alt('h'), kDialog, &S::ToggleHidden, "hidden names", "Alt-H:hidden"),
    D(Named(KeyName::F3), kDialog, &S::ToggleHidden, "hidden names"),
    D(Alt('m'), kDialog, &S::ToggleMouse, "mouse on/off", "Alt-M:mouse"),
    D(Named(KeyName::F4), kDialog, &S::ToggleMouse, "mouse on/off"),
    D(Ctrl('l'), kDialog, &S::Redraw, "read again"),
    D(Named(KeyName::F5), kDialog, &S::Redraw, "read again"),
    D(Named(KeyName::Resize), kEverywhere, &S::Resize, ""),
};

bool IsPrintable(const Key& key) {
  return key.name == KeyName::Char && !key.alt && key.ch >= 0x20 && key.ch != 0x7F &&
         !(key.ch >= 0x80 && key.ch < 0xA0);
}

char32_t FoldLetter(char32_t ch) { return ch >= U'A' && ch <= U'Z' ? ch - U'A' + U'a' : ch; }

bool Fits(const Key& bound, const Key& key) {
  if (bound.name != key.name) return false;
  if (bound.name == KeyName::Char && bound.ch == kAnyPrintable) return IsPrintable(key);
  return bound.alt == key.alt && bound.ctrl == key.ctrl &&
         (bound.name != KeyName::Char || bound.ch == FoldLetter(key.ch));
}

// Where a key pressed in a place goes, nearest first: the place's own keys;
// in a line typed in, the typing keys; in the dialog (no box over it), the
// dialog's as a whole; and last, in every place, what works everywhere. 0:
// no layer.
constexpr std::array<Places, 4> ChainOf(Place place) {
  switch (place) {
    case Place::Field:
      return {kField, kLines, kDialog, kEverywhere};
    case Place::Filter:
      return {kFilter, kLines, kDialog, kEverywhere};
    case Place::Input:
      return {kInput, kLines, kEverywhere, 0};
    case Place::List:
    case Place::Types:
    case Place::Buttons:
      return {PlaceBit(place), kDialog, kEverywhere, 0};
    case Place::Question:
    case Place::Message:
    case Place::Choice:
      break;
  }
  return {PlaceBit(place), kEverywhere, 0, 0};
}

constexpr bool IsLayer(Places where) {
  return where == kList || where == kField || where == kTypes || where == kButtons ||
         where == kQuestion || where == kMessage || where == kFilter || where == kChoice ||
         where == kInput || where == kLines || where == kDialog || where == kEverywhere;
}
// A binding outside every layer would never be found.
static_assert(std::all_of(kBindings.begin(), kBindings.end(),
                          [](const Binding& binding) { return IsLayer(binding.where); }),
              "every binding works in one layer");

// The bindings that work in a place, in the order they are tried.
std::vector<const Binding*> ChainBindings(Place place) {
  std::vector<const Binding*> chain;
  for (const Places layer : ChainOf(place)) {
    for (const Binding& binding : kBindings) {
      if (layer != 0 && binding.where == layer) chain.push_back(&binding);
    }
  }
  return chain;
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

// One line of F1's list: the keys of each deed of the layers, joined.
std::string HelpLine(std::string_view title, std::initializer_list<Places> layers) {
  struct Deed {
    std::string_view help;
    std::vector<std::string> keys;
  };
  std::vector<Deed> deeds;
  for (const Binding& binding : kBindings) {
    const bool in_layers = std::find(layers.begin(), layers.end(), binding.where) != layers.end();
    if (!in_layers || binding.help.empty()) continue;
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

// F1's sections after "Anywhere", each a layer's keys.
struct Section {
  std::string_view title;
  Places layer;
};
constexpr Section kSections[] = {
    {"List", kList},
    {"Typing", kLines},
    {"File name", kField},
    {"Files of type", kTypes},
    {"Buttons", kButtons},
    {"Filter line", kFilter},
    {"Drop-down lists", kChoice},
    {"New folder's name", kInput},
    {"Questions", kQuestion},
    {"Messages", kMessage},
};

bool IsScroll(KeyHandler handler) {
  return handler == &S::ScrollUp || handler == &S::ScrollDown || handler == &S::ScrollPageUp ||
         handler == &S::ScrollPageDown || handler == &S::ScrollHome || handler == &S::ScrollEnd;
}

}  // namespace

std::span<const Binding> KeyBindings() { return kBindings; }

KeyAction ActionFor(const Key& key, Place place) {
  for (const Places layer : ChainOf(place)) {
    for (const Binding& binding : kBindings) {
      if (layer != 0 && binding.where == layer && Fits(binding.key, key)) return {&binding, key.ch};
    }
  }
  // Ctrl with a key that has no deed of its own with Ctrl: the key alone
  // (Ctrl-Home is Home), as most programs take it.
  if (key.ctrl) return ActionFor(Key::Named(key.name, key.alt), place);
  return {};
}

std::string KeyRow(Place place, file_dialog::DialogKind kind, std::size_t width, bool narrowed,
                   bool scrolls) {
  const std::vector<const Binding*> chain = ChainBindings(place);
  std::vector<const Binding*> shown;
  for (auto binding = chain.begin(); binding != chain.end(); ++binding) {
    // An earlier binding for the same key in the place takes it first.
    const bool shadowed = std::any_of(chain.begin(), binding, [&](const Binding* earlier) {
      return earlier->key == (*binding)->key;
    });
    if ((*binding)->row.empty() || shadowed) continue;
    if (!scrolls && IsScroll((*binding)->handler)) continue;
    shown.push_back(*binding);
  }
  // In the table's order, so what works everywhere sits among the dialog's
  // keys and not at the end, where a narrow row would drop it.
  std::sort(shown.begin(), shown.end(), std::less<const Binding*>());
  std::string row;
  for (const Binding* binding : shown) {
    if (!row.empty()) row += "  ";
    const bool widens = narrowed && binding->handler == &S::Escape;
    row += widens ? std::string_view("Esc:all") : binding->row;
    if (binding->row_says_kind) row += kind == file_dialog::DialogKind::Open ? "open" : "save";
  }
  // Whole entries only: the first ones are what matters most here.
  return std::string(FirstEntries(row, width));
}

std::string AllKeysHelp() {
  std::string help = HelpLine("Anywhere", {kEverywhere, kDialog});
  for (const Section& section : kSections) help += "\n" + HelpLine(section.title, {section.layer});
  return help;
}

std::string BoxKeysHelp(Place place) {
  std::string help;
  for (const Section& section : kSections) {
    if (section.layer == PlaceBit(place)) help = HelpLine(section.title, {section.layer}) + "\n";
  }
  return help + HelpLine("In every box", {kEverywhere});
}

}  // namespace terminal_dialog
