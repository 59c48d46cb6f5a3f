// The colours of entries by kind and by name ending, read from LS_COLORS as
// ls reads it, or dircolors' defaults for the kinds when it is unset. Only
// numbers are kept: what the variable holds never reaches the terminal as it
// is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "file_dialog/listing/entry_details.h"

namespace terminal_dialog {

struct TextStyle {
  static constexpr int kDefault = -1;
  int foreground = kDefault;  // 0 to 255
  int background = kDefault;
  bool bold = false, dim = false, italic = false, underline = false, blink = false, reverse = false;
  bool plain() const { return *this == TextStyle{}; }
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// An SGR parameter list such as "01;34" or "38;5;208"; false for anything
// else, which leaves style as it was.
bool ParseSgr(std::string_view parameters, TextStyle& style);

class EntryColors {
 public:
  // The defaults, for LS_COLORS unset or empty.
  EntryColors();
  // An LS_COLORS value; entries that cannot be read are skipped.
  explicit EntryColors(std::string_view ls_colors);

  TextStyle StyleOf(file_dialog::EntryKind kind, std::string_view name) const;

 private:
  enum Slot {
    kNormal,
    kFile,
    kFolder,
    kLink,
    kFifo,
    kSocket,
    kBlockDevice,
    kCharDevice,
    kOrphan,
    kExecutable,
    kSlots
  };
  struct Ending {
    std::string text;
    TextStyle style;
  };
  void Set(std::string_view key, std::string_view value);
  const TextStyle* EndingStyle(std::string_view name) const;

  TextStyle slots_[kSlots];
  bool slot_set_[kSlots] = {};
  bool link_as_target_ = false;
  std::vector<Ending> endings_;
};

// Colours are shown unless NO_COLOR is set to something or the terminal has
// none (no-color.org).
bool ColorsWanted(const char* no_color, bool terminal_has_colors);

}  // namespace terminal_dialog
