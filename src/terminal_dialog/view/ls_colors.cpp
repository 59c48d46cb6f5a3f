#include "terminal_dialog/view/ls_colors.h"

#include <charconv>
#include <optional>

#include "text/ascii_case.h"

namespace terminal_dialog {
namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

std::optional<int> Number(std::string_view digits) {
  unsigned value = 0;
  if (digits.empty()) return 0;  // "01;;34": an empty parameter is 0
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value > 255) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

// The nearest of the 6x6x6 cube of the 256-colour palette.
int CubeColor(int red, int green, int blue) {
  auto level = [](int v) { return v < 48 ? 0 : (v < 115 ? 1 : (v - 35) / 40); };
  return 16 + 36 * level(red) + 6 * level(green) + level(blue);
}

// "5;N" or "2;R;G;B" after a 38 or 48; the colour, or nothing.
std::optional<int> ExtendedColor(const std::vector<int>& codes, std::size_t& i) {
  if (i + 2 < codes.size() && codes[i + 1] == 5) {
    i += 2;
    return codes[i];
  }
  if (i + 4 < codes.size() && codes[i + 1] == 2) {
    int color = CubeColor(codes[i + 2], codes[i + 3], codes[i + 4]);
    i += 4;
    return color;
  }
  return std::nullopt;
}

bool Apply(const std::vector<int>& codes, TextStyle& style) {
  for (std::size_t i = 0; i < codes.size(); ++i) {
    int code = codes[i];
    if (code == 0) {
      style = {};
    } else if (code == 1) {
      style.bold = true;
    } else if (code == 2) {
      style.dim = true;
    } else if (code == 3) {
      style.italic = true;
    } else if (code == 4) {
      style.underline = true;
    } else if (code == 5 || code == 6) {
      style.blink = true;
    } else if (code == 7) {
      style.reverse = true;
    } else if (code == 22) {
      style.bold = style.dim = false;
    } else if (code >= 30 && code <= 37) {
      style.foreground = code - 30;
    } else if (code == 39) {
      style.foreground = TextStyle::kDefault;
    } else if (code >= 40 && code <= 47) {
      style.background = code - 40;
    } else if (code == 49) {
      style.background = TextStyle::kDefault;
    } else if (code >= 90 && code <= 97) {
      style.foreground = code - 90 + 8;
    } else if (code >= 100 && code <= 107) {
      style.background = code - 100 + 8;
    } else if (code == 38 || code == 48) {
      std::optional<int> color = ExtendedColor(codes, i);
      if (!color) return false;
      (code == 38 ? style.foreground : style.background) = *color;
    }
    // Other codes (conceal, strike-through and the like) are left out.
  }
  return true;
}

}  // namespace

bool ParseSgr(std::string_view parameters, TextStyle& style) {
  std::vector<int> codes;
  for (std::string_view part : Split(parameters, ';')) {
    std::optional<int> code = Number(part);
    if (!code) return false;
    codes.push_back(*code);
  }
  TextStyle parsed;
  if (!Apply(codes, parsed)) return false;
  style = parsed;
  return true;
}

EntryColors::EntryColors() {
  const std::pair<const char*, const char*> defaults[] = {
      {"di", "01;34"},    {"ln", "01;36"},    {"pi", "40;33"}, {"so", "01;35"}, {"bd", "40;33;01"},
      {"cd", "40;33;01"}, {"or", "40;31;01"}, {"ex", "01;32"}, {"su", "37;41"}, {"sg", "30;43"},
      {"tw", "30;42"},    {"ow", "34;42"},    {"st", "37;44"},
  };
  for (const auto& [key, value] : defaults) Set(key, value);
}

// As in ls, what LS_COLORS leaves out keeps the colour ls has for it.
EntryColors::EntryColors(std::string_view ls_colors) : EntryColors() {
  if (ls_colors.empty()) return;
  const std::pair<const char*, const char*> ls_own[] = {
      {"pi", "33"}, {"bd", "01;33"}, {"cd", "01;33"}, {"or", ""}};
  for (const auto& [key, value] : ls_own) Set(key, value);
  for (std::string_view entry : Split(ls_colors, ':')) {
    std::size_t equals = entry.find('=');
    if (equals != std::string_view::npos) Set(entry.substr(0, equals), entry.substr(equals + 1));
  }
}

void EntryColors::Set(std::string_view key, std::string_view value) {
  if (key == "ln" && value == "target") {
    link_as_target_ = true;
    return;
  }
  TextStyle style;
  if (!ParseSgr(value, style)) return;
  if (key.size() > 1 && key.front() == '*') {
    endings_.push_back({std::string(key.substr(1)), style});
    return;
  }
  static constexpr std::pair<std::string_view, Slot> kKeys[] = {
      {"no", kNormal},
      {"fi", kFile},
      {"di", kFolder},
      {"ln", kLink},
      {"pi", kFifo},
      {"so", kSocket},
      {"bd", kBlockDevice},
      {"cd", kCharDevice},
      {"or", kOrphan},
      {"ex", kExecutable},
      {"su", kSetuid},
      {"sg", kSetgid},
      {"tw", kStickyOtherWritable},
      {"ow", kOtherWritable},
      {"st", kSticky},
      {"mh", kMultiHardLink},
  };
  for (const auto& [name, slot] : kKeys) {
    if (key == name) {
      slots_[slot] = style;
      // As ls has it, nothing, 0 or 00 is no colour: the next rule decides.
      colored_[slot] = !(value.empty() || value == "0" || value == "00");
      if (slot == kLink) link_as_target_ = false;
    }
  }
}

const TextStyle* EntryColors::EndingStyle(std::string_view name) const {
  // The last one given wins, as in ls; one in the same letter case before
  // one that differs.
  for (bool exact : {true, false}) {
    for (auto it = endings_.rbegin(); it != endings_.rend(); ++it) {
      if (it->text.size() > name.size()) continue;
      std::string_view end = name.substr(name.size() - it->text.size());
      if (exact ? end == it->text : text::EqualIgnoringAsciiCase(end, it->text)) return &it->style;
    }
  }
  return nullptr;
}

// The slots share the marks' names: these are the marks.
namespace mark = file_dialog::entry_marks;

TextStyle EntryColors::FolderStyle(std::uint8_t marks) const {
  const bool sticky = marks & mark::kSticky, other_writable = marks & mark::kOtherWritable;
  if (sticky && other_writable && colored_[kStickyOtherWritable])
    return slots_[kStickyOtherWritable];
  if (other_writable && colored_[kOtherWritable]) return slots_[kOtherWritable];
  if (sticky && colored_[kSticky]) return slots_[kSticky];
  return SlotOrNormal(kFolder);
}

TextStyle EntryColors::FileStyle(bool executable, std::uint8_t marks, std::string_view name) const {
  if ((marks & mark::kSetuid) && colored_[kSetuid]) return slots_[kSetuid];
  if ((marks & mark::kSetgid) && colored_[kSetgid]) return slots_[kSetgid];
  if (executable && colored_[kExecutable]) return slots_[kExecutable];
  if ((marks & mark::kManyLinks) && colored_[kMultiHardLink]) return slots_[kMultiHardLink];
  if (const TextStyle* ending = EndingStyle(name)) return *ending;
  return SlotOrNormal(kFile);
}

TextStyle EntryColors::StyleOf(file_dialog::EntryKind kind, std::string_view name) const {
  file_dialog::EntryDetails entry;
  entry.kind = kind;
  return StyleOf(entry, name);
}

TextStyle EntryColors::StyleOf(const file_dialog::EntryDetails& entry,
                               std::string_view name) const {
  using file_dialog::EntryKind;
  EntryKind kind = entry.kind;
  if (kind == EntryKind::LinkToFolder || kind == EntryKind::LinkToFile) {
    if (!link_as_target_) return SlotOrNormal(kLink);
    kind = entry.target != EntryKind::Unknown
               ? entry.target
               : (kind == EntryKind::LinkToFolder ? EntryKind::Folder : EntryKind::File);
  }
  switch (kind) {
    case EntryKind::Folder:
      return FolderStyle(entry.marks);
    case EntryKind::BrokenLink:
      if (colored_[kOrphan]) return slots_[kOrphan];
      return link_as_target_ ? slots_[kNormal] : SlotOrNormal(kLink);
    case EntryKind::Fifo:
      return SlotOrNormal(kFifo);
    case EntryKind::Socket:
      return SlotOrNormal(kSocket);
    case EntryKind::Device:
      return colored_[kCharDevice] ? slots_[kCharDevice] : SlotOrNormal(kBlockDevice);
    case EntryKind::Executable:
    case EntryKind::File:
      return FileStyle(kind == EntryKind::Executable, entry.marks, name);
    case EntryKind::LinkToFolder:
    case EntryKind::LinkToFile:
    case EntryKind::Unknown:
      break;
  }
  return slots_[kNormal];
}

bool ColorsWanted(const char* no_color, bool terminal_has_colors) {
  return terminal_has_colors && (no_color == nullptr || *no_color == '\0');
}

}  // namespace terminal_dialog
