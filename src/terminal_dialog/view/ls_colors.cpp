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
      {"di", "01;34"},    {"ln", "01;36"},    {"pi", "40;33"},    {"so", "01;35"},
      {"bd", "40;33;01"}, {"cd", "40;33;01"}, {"or", "40;31;01"}, {"ex", "01;32"},
  };
  for (const auto& [key, value] : defaults) Set(key, value);
}

// As in ls, what LS_COLORS leaves out keeps its default.
EntryColors::EntryColors(std::string_view ls_colors) : EntryColors() {
  if (ls_colors.empty()) return;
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
      {"no", kNormal}, {"fi", kFile},       {"di", kFolder},      {"ln", kLink},
      {"pi", kFifo},   {"so", kSocket},     {"bd", kBlockDevice}, {"cd", kCharDevice},
      {"or", kOrphan}, {"ex", kExecutable},
  };
  for (const auto& [name, slot] : kKeys) {
    if (key == name) {
      slots_[slot] = style;
      slot_set_[slot] = true;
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

TextStyle EntryColors::StyleOf(file_dialog::EntryKind kind, std::string_view name) const {
  auto slot_or_normal = [this](Slot slot) {
    return slot_set_[slot] ? slots_[slot] : slots_[kNormal];
  };
  if (link_as_target_ && kind == file_dialog::EntryKind::LinkToFolder)
    kind = file_dialog::EntryKind::Folder;
  if (link_as_target_ && kind == file_dialog::EntryKind::LinkToFile)
    kind = file_dialog::EntryKind::File;
  switch (kind) {
    case file_dialog::EntryKind::Folder:
      return slot_or_normal(kFolder);
    case file_dialog::EntryKind::LinkToFolder:
    case file_dialog::EntryKind::LinkToFile:
      return slot_or_normal(kLink);
    case file_dialog::EntryKind::BrokenLink:
      return slot_set_[kOrphan] ? slots_[kOrphan] : slot_or_normal(kLink);
    case file_dialog::EntryKind::Fifo:
      return slot_or_normal(kFifo);
    case file_dialog::EntryKind::Socket:
      return slot_or_normal(kSocket);
    case file_dialog::EntryKind::Device:
      return slot_set_[kCharDevice] ? slots_[kCharDevice] : slot_or_normal(kBlockDevice);
    case file_dialog::EntryKind::Executable:
      return slot_or_normal(kExecutable);
    case file_dialog::EntryKind::File:
      if (const TextStyle* ending = EndingStyle(name)) return *ending;
      return slot_or_normal(kFile);
    case file_dialog::EntryKind::Unknown:
      break;
  }
  return slots_[kNormal];
}

bool ColorsWanted(const char* no_color, bool terminal_has_colors) {
  return terminal_has_colors && (no_color == nullptr || *no_color == '\0');
}

}  // namespace terminal_dialog
