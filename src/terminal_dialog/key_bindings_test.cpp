#include "terminal_dialog/key_bindings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace terminal_dialog {
namespace {

using file_dialog::DialogKind;
using S = DialogSession;

constexpr Place kPlaces[] = {Place::List,    Place::Field,    Place::Types,
                             Place::Buttons, Place::Filter,   Place::Choice,
                             Place::Input,   Place::Question, Place::Message};

TEST(KeyBindings, EachKeyMeansWhatItDoesWhereItIsPressed) {
  struct Case {
    Key key;
    Place place;
    KeyHandler handler;  // none: the key does nothing there
  };
  const Case cases[] = {
      {Key::Named(KeyName::Enter), Place::List, &S::Activate},
      {Key::Named(KeyName::Enter), Place::Field, &S::TakeName},
      {Key::Named(KeyName::Enter), Place::Buttons, &S::PressButton},
      {Key::Char(U' '), Place::Buttons, &S::PressButton},
      {Key::Named(KeyName::Backspace), Place::List, &S::GoUp},
      {Key::Char(0x08), Place::List, &S::GoUp},
      {Key::Named(KeyName::Backspace), Place::Field, &S::DeleteBack},
      {Key::Named(KeyName::Tab), Place::List, &S::NextFocus},
      {Key::Named(KeyName::Tab), Place::Field, &S::Complete},
      {Key::Named(KeyName::Tab), Place::Filter, &S::KeepFilter},
      {Key::Named(KeyName::Tab), Place::Choice, &S::CloseChoice},
      {Key::Named(KeyName::BackTab), Place::Types, &S::PreviousFocus},
      {Key::Named(KeyName::Up), Place::List, &S::RowUp},
      {Key::Named(KeyName::Up), Place::Field, &S::ToList},
      {Key::Named(KeyName::Up), Place::Types, &S::PreviousType},
      {Key::Named(KeyName::Up), Place::Buttons, &S::OtherButton},
      {Key::Named(KeyName::Escape), Place::Field, &S::Escape},
      {Key::Char(0x03), Place::List, &S::Cancel},       // Ctrl-C
      {Key::Char(0x07), Place::Buttons, &S::Cancel},    // Ctrl-G
      {Key::Char(0x15), Place::Field, &S::ClearLine},   // Ctrl-U
      {Key::Char(0x17), Place::Field, &S::DeleteWord},  // Ctrl-W
      {Key::Char(0x15), Place::List, nullptr},
      {Key::Char(0x1A), Place::List, &S::Suspend},  // Ctrl-Z
      {Key::Named(KeyName::PageDown), Place::List, &S::PageDown},
      {Key::Named(KeyName::Home), Place::List, &S::FirstRow},
      {Key::Named(KeyName::Home), Place::Field, &S::CursorHome},
      {Key::Char(U'o', true), Place::Field, &S::PressOk},
      {Key::Char(U'S', true), Place::List, &S::PressOk},  // Alt with Shift too
      {Key::Char(U'n', true), Place::List, &S::FocusField},
      {Key::Char(U't', true), Place::Field, &S::FocusTypes},
      {Key::Char(U'h', true), Place::Types, &S::ToggleHidden},
      {Key::Char(U'm', true), Place::Buttons, &S::ToggleMouse},
      // A question takes Y and N, with Alt or not, in either case.
      {Key::Char(U'Y'), Place::Question, &S::AnswerYes},
      {Key::Char(U'y', true), Place::Question, &S::AnswerYes},
      {Key::Char(U'n', true), Place::Question, &S::AnswerNo},
      {Key::Named(KeyName::Escape), Place::Question, &S::AnswerNo},
      {Key::Named(KeyName::Enter), Place::Question, &S::AnswerChosen},
      {Key::Named(KeyName::Tab), Place::Question, &S::OtherAnswer},
      {Key::Char(U'o', true), Place::Question, nullptr},
      // A message closes on OK's keys and nothing else.
      {Key::Char(U'O'), Place::Message, &S::CloseMessage},
      {Key::Char(U' '), Place::Message, &S::CloseMessage},
      {Key::Named(KeyName::Escape), Place::Message, &S::CloseMessage},
      {Key::Char(U'y'), Place::Message, nullptr},
      {Key::Named(KeyName::F5), Place::Message, nullptr},
      {Key::Named(KeyName::PageDown), Place::Message, &S::ScrollPageDown},  // a long one scrolls
      // Moving through folders.
      {Key::Named(KeyName::Right), Place::List, &S::OpenFolder},
      {Key::Named(KeyName::Left), Place::List, &S::GoUp},
      {Key::Named(KeyName::Left), Place::Field, &S::CursorLeft},
      {Key::Named(KeyName::Left, true), Place::Field, &S::Back},
      {Key::Named(KeyName::Right, true), Place::List, &S::Forward},
      {Key::Named(KeyName::Up, true), Place::Types, &S::UpFolder},
      {Key::Char(U'l', true), Place::Field, &S::LookIn},
      {Key::Named(KeyName::F7), Place::List, &S::NewFolder},
      // The order and the details.
      {Key::Char(U'1', true), Place::List, &S::SortByName},
      {Key::Char(U'2', true), Place::Field, &S::SortBySize},
      {Key::Char(U'3', true), Place::Types, &S::SortByDate},
      {Key::Char(U'4', true), Place::Buttons, &S::SortByType},
      {Key::Char(U'd', true), Place::List, &S::ToggleDetails},
      // The filter line: Ctrl-F anywhere, "/" in the list only.
      {Key::Char(0x06), Place::Field, &S::StartFilter},
      {Key::Char(0x06), Place::Types, &S::StartFilter},
      {Key::Char(U'/'), Place::List, &S::StartFilter},
      {Key::Char(U'/'), Place::Field, &S::TypeText},
      {Key::Char(U'x'), Place::Filter, &S::TypeText},
      {Key::Named(KeyName::Down), Place::Filter, &S::RowDown},
      {Key::Named(KeyName::Enter), Place::Filter, &S::KeepFilter},
      {Key::Named(KeyName::Escape), Place::Filter, &S::EndFilter},
      {Key::Char(0x03), Place::Filter, &S::EndFilter},  // not the dialog's cancel
      {Key::Char(U'o', true), Place::Filter, &S::PressOk},
      // The type list's drop-down and the others.
      {Key::Named(KeyName::Enter), Place::Types, &S::OpenTypes},
      {Key::Named(KeyName::Down, true), Place::Types, &S::OpenTypes},
      {Key::Named(KeyName::F4), Place::Types, &S::OpenTypes},
      {Key::Named(KeyName::F4), Place::List, &S::ToggleMouse},
      {Key::Named(KeyName::Down), Place::Choice, &S::ChoiceDown},
      {Key::Named(KeyName::Enter), Place::Choice, &S::Choose},
      {Key::Named(KeyName::Escape), Place::Choice, &S::CloseChoice},
      {Key::Char(U'x'), Place::Choice, &S::ChoiceByLetter},
      {Key::Char(U'X', true), Place::Choice, nullptr},
      // A new folder's name.
      {Key::Char(U'x'), Place::Input, &S::TypeText},
      {Key::Named(KeyName::Enter), Place::Input, &S::MakeFolder},
      {Key::Named(KeyName::Escape), Place::Input, &S::CloseChoice},
      {Key::Char(0x06), Place::Question, &S::OtherAnswer},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActionFor(c.key, c.place).handler(), c.handler)
        << KeyLabel(c.key) << " in place " << static_cast<int>(c.place);
  }
}

// A stop, a new size and F1 work wherever the keys go, every box included:
// before, a box took its own keys alone and Ctrl-Z did nothing there.
TEST(KeyBindings, EveryBoxTakesTheKeysThatWorkEverywhere) {
  const std::pair<Key, KeyHandler> everywhere[] = {
      {Key::Char(0x1A), &S::Suspend},  // Ctrl-Z
      {Key::Named(KeyName::Resize), &S::Resize},
      {Key::Named(KeyName::F1), &S::Help},
  };
  for (const Place place : kPlaces) {
    for (const auto& [key, handler] : everywhere) {
      EXPECT_EQ(ActionFor(key, place).handler(), handler)
          << KeyLabel(key) << " in place " << static_cast<int>(place);
    }
  }
}

TEST(KeyBindings, PrintableCharactersAreTypedAndCarryTheirCharacter) {
  for (char32_t ch : {U'a', U'Z', U' ', U'.', U'*', U'y', U'\u00e9', U'\u65e5'}) {
    const KeyAction in_field = ActionFor(Key::Char(ch), Place::Field);
    EXPECT_EQ(in_field.handler(), &S::TypeText) << static_cast<unsigned>(ch);
    EXPECT_EQ(in_field.ch, ch);
    EXPECT_EQ(ActionFor(Key::Char(ch), Place::List).handler(), &S::JumpToName);
    EXPECT_EQ(ActionFor(Key::Char(ch), Place::Types).handler(), &S::TypeByLetter);
  }
  // Control characters without a binding, and C1 controls, do nothing.
  for (char32_t ch : {char32_t{0x1C}, char32_t{0x1F}, char32_t{0x9B}}) {
    EXPECT_EQ(ActionFor(Key::Char(ch), Place::Field).handler(), nullptr)
        << static_cast<unsigned>(ch);
  }
  // Alt with an unbound letter is not typed text.
  EXPECT_EQ(ActionFor(Key::Char(U'q', true), Place::Field).handler(), nullptr);
}

// The F1 line that starts with title.
std::string HelpSection(const std::string& title) {
  std::istringstream lines(AllKeysHelp());
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind(title + ":", 0) == 0) return line;
  }
  return {};
}

// The keys an F1 line names, read back: "Esc/Ctrl-C/G cancel; F1 all keys"
// names Esc, Ctrl-C, Ctrl-G and F1.
std::set<std::string> KeysNamedIn(const std::string& line) {
  std::set<std::string> keys;
  std::size_t at = line.find(": ") + 2;
  while (at < line.size()) {
    const std::size_t end = std::min(line.find("; ", at), line.size());
    const std::string keys_part = line.substr(at, line.find(' ', at) - at);
    if (keys_part == "/") {  // the one key whose name is the joining slash
      keys.insert("/");
      at = end + 2;
      continue;
    }
    std::string prefix;
    std::istringstream labels(keys_part);
    std::string label;
    while (std::getline(labels, label, '/')) {
      for (const char* modifier : {"Ctrl-", "Alt-"}) {
        if (label.rfind(modifier, 0) == 0) prefix = modifier;
      }
      keys.insert(prefix.empty() || label.rfind(prefix, 0) == 0 ? label : prefix + label);
    }
    at = end + 2;
  }
  return keys;
}

TEST(KeyBindings, FOneListsEveryBoundKeyWhereItWorks) {
  const std::pair<Places, std::string> sections[] = {
      {PlaceBit(Place::List) | PlaceBit(Place::Field) | PlaceBit(Place::Types) |
           PlaceBit(Place::Buttons) | PlaceBit(Place::Filter),
       "Anywhere"},
      {PlaceBit(Place::List) | PlaceBit(Place::Field) | PlaceBit(Place::Types) |
           PlaceBit(Place::Buttons) | PlaceBit(Place::Filter) | PlaceBit(Place::Question) |
           PlaceBit(Place::Message) | PlaceBit(Place::Choice) | PlaceBit(Place::Input),
       "Anywhere"},
      {PlaceBit(Place::Field) | PlaceBit(Place::Filter) | PlaceBit(Place::Input), "Typing"},
      {PlaceBit(Place::Filter), "Filter line"},
      {PlaceBit(Place::Choice), "Drop-down lists"},
      {PlaceBit(Place::Input), "New folder's name"},
      {PlaceBit(Place::List), "List"},
      {PlaceBit(Place::Field), "File name"},
      {PlaceBit(Place::Types), "Files of type"},
      {PlaceBit(Place::Buttons), "Buttons"},
      {PlaceBit(Place::Question), "Questions"},
      {PlaceBit(Place::Message), "Messages"},
  };
  for (const Binding& binding : KeyBindings()) {
    if (binding.key.name == KeyName::Mouse || binding.key.name == KeyName::Resize) continue;
    EXPECT_FALSE(binding.help.empty()) << KeyLabel(binding.key);
    std::string title;
    for (const auto& [where, name] : sections) {
      if (where == binding.where) title = name;
    }
    ASSERT_FALSE(title.empty()) << KeyLabel(binding.key) << " has no place in F1";
    EXPECT_EQ(KeysNamedIn(HelpSection(title)).count(KeyLabel(binding.key)), 1u)
        << KeyLabel(binding.key) << " missing from " << HelpSection(title);
  }
  EXPECT_NE(HelpSection("Typing").find("Ctrl-W cut a word"), std::string::npos)
      << HelpSection("Typing");
  EXPECT_NE(HelpSection("Typing").find("Backspace/Ctrl-H delete back"), std::string::npos);
  EXPECT_NE(HelpSection("File name").find("Ctrl-K cut to the end"), std::string::npos);
  EXPECT_NE(HelpSection("List").find("Backspace/Left/Ctrl-H up one folder"), std::string::npos);
  EXPECT_NE(HelpSection("Anywhere").find("Alt-1/2/3/4 by name, size, date, type"),
            std::string::npos);
  EXPECT_NE(HelpSection("Anywhere").find("Esc/Ctrl-C/G/Alt-C cancel"), std::string::npos)
      << HelpSection("Anywhere");
  EXPECT_NE(HelpSection("Anywhere").find("Ctrl-Z suspend"), std::string::npos);
}

// F1 in a box: that box's keys first, then those every box takes; none of
// the dialog's, which do not work there.
TEST(KeyBindings, FOneInABoxListsItsKeys) {
  const std::pair<Place, std::string> boxes[] = {
      {Place::Question, "Questions: "},
      {Place::Message, "Messages: "},
      {Place::Choice, "Drop-down lists: "},
      {Place::Input, "New folder's name: "},
  };
  for (const auto& [place, title] : boxes) {
    const std::string help = BoxKeysHelp(place);
    EXPECT_EQ(help.rfind(title, 0), 0u) << help;
    EXPECT_NE(help.find("\nIn every box: F1 the keys; Ctrl-Z suspend."), std::string::npos) << help;
    EXPECT_EQ(help.find("Alt-1"), std::string::npos) << help;
  }
}

// F1 tells the keys apart by their labels, so two keys never share one.
TEST(KeyBindings, EachBoundKeyHasALabelOfItsOwn) {
  std::map<std::string, Key> by_label;
  for (const Binding& binding : KeyBindings()) {
    if (binding.help.empty()) continue;  // an event, not a key
    const std::string label = KeyLabel(binding.key);
    EXPECT_FALSE(label.empty());
    const auto [known, added] = by_label.emplace(label, binding.key);
    EXPECT_TRUE(added || known->second == binding.key) << label << " names two keys";
  }
}

// The key a row entry names: "Up/Down:type" names Up.
std::optional<Key> KeyNamed(const std::string& entry) {
  const std::string label =
      entry.rfind("/:", 0) == 0 ? "/" : entry.substr(0, entry.find_first_of(":/"));
  const std::string full = label == "Bksp" ? "Backspace" : label;
  for (const Binding& binding : KeyBindings()) {
    if (KeyLabel(binding.key) == full) return binding.key;
  }
  return std::nullopt;
}

TEST(KeyBindings, TheKeyRowNamesKeysThatWorkWhereTheFocusIs) {
  for (DialogKind kind : {DialogKind::Open, DialogKind::Save}) {
    for (Place place : kPlaces) {
      const std::string row = KeyRow(place, kind);
      SCOPED_TRACE(row);
      EXPECT_FALSE(row.empty());
      std::istringstream entries(row);
      std::string entry;
      while (entries >> entry) {
        const std::optional<Key> key = KeyNamed(entry);
        ASSERT_TRUE(key) << entry;
        EXPECT_NE(ActionFor(*key, place).handler(), nullptr) << entry;
      }
    }
  }
  EXPECT_NE(KeyRow(Place::List, DialogKind::Open).find("Bksp:up"), std::string::npos);
  EXPECT_EQ(KeyRow(Place::Field, DialogKind::Open).find("Bksp"), std::string::npos);
  EXPECT_NE(KeyRow(Place::Field, DialogKind::Open).find("Tab:complete"), std::string::npos);
  EXPECT_EQ(KeyRow(Place::Field, DialogKind::Open).find("Tab:next"), std::string::npos);
  for (Place place : {Place::List, Place::Field}) {
    EXPECT_NE(KeyRow(place, DialogKind::Save).find("Enter:save"), std::string::npos);
    EXPECT_NE(KeyRow(place, DialogKind::Open).find("Enter:open"), std::string::npos);
  }
  EXPECT_NE(KeyRow(Place::Types, DialogKind::Save).find("Enter:list"), std::string::npos);
  EXPECT_NE(KeyRow(Place::Filter, DialogKind::Save).find("Esc:all"), std::string::npos);
  EXPECT_NE(KeyRow(Place::Question, DialogKind::Save).find("Y:yes"), std::string::npos);
  // Only whole entries, the first ones, where the row is short.
  EXPECT_EQ(KeyRow(Place::List, DialogKind::Open, 20), "Enter:open  Bksp:up");
  EXPECT_EQ(KeyRow(Place::List, DialogKind::Open, 9), "");
  EXPECT_NE(KeyRow(Place::Types, DialogKind::Open, 78).find("F1:keys"), std::string::npos);
  EXPECT_NE(KeyRow(Place::Question, DialogKind::Save).find("Esc:no  F1:keys"), std::string::npos);
  // The scroll keys only where a message has more than it shows.
  EXPECT_NE(KeyRow(Place::Message, DialogKind::Save).find("PgUp/PgDn:scroll"), std::string::npos);
  EXPECT_EQ(KeyRow(Place::Message, DialogKind::Save, std::string::npos, false, false),
            "Enter:close  F1:keys");
  // A list kept narrowed: Esc shows all first, wherever the focus is.
  for (const Place place : {Place::List, Place::Field, Place::Types, Place::Buttons}) {
    const std::string narrowed = KeyRow(place, DialogKind::Open, std::string::npos, true);
    EXPECT_NE(narrowed.find("Esc:all"), std::string::npos) << narrowed;
    EXPECT_EQ(narrowed.find("Esc:cancel"), std::string::npos) << narrowed;
  }
  EXPECT_NE(KeyRow(Place::Question, DialogKind::Save, std::string::npos, true).find("Esc:no"),
            std::string::npos);
}

}  // namespace
}  // namespace terminal_dialog
