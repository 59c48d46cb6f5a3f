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
  // dircolors' defaults, for LS_COLORS unset or empty.
  EntryColors();
  // An LS_COLORS value; entries that cannot be read are skipped, and the
  // kinds it leaves out keep the colours ls gives them then.
  explicit EntryColors(std::string_view ls_colors);

  // In ls's order: a folder sticky and other-writable (tw), other-writable
  // (ow), sticky (st); a file setuid (su), setgid (sg), executable (ex),
  // of several links (mh), then by ending; a colour of 0 or 00 passes to the
  // next. A link is ln, or with ln=target its target's, or a link to
  // nothing's (or). File capabilities (ca) are not looked up: they would
  // cost another call for each file, for a colour dircolors leaves off.
  TextStyle StyleOf(const file_dialog::EntryDetails& entry, std::string_view name) const;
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
    kSetuid,
    kSetgid,
    kStickyOtherWritable,
    kOtherWritable,
    kSticky,
    kMultiHardLink,
    kSlots
  };
  struct Ending {
    std::string text;
    TextStyle style;
  };
  void Set(std::string_view key, std::string_view value);
  const TextStyle* EndingStyle(std::string_view name) const;
  TextStyle SlotOrNormal(Slot slot) const {
    return colored_[slot] ? slots_[slot] : slots_[kNormal];
  }
  TextStyle FolderStyle(std::uint8_t marks) const;
  TextStyle FileStyle(bool executable, std::uint8_t marks, std::string_view name) const;

  TextStyle slots_[kSlots];
  bool colored_[kSlots] = {};
  bool link_as_target_ = false;
  std::vector<Ending> endings_;
};

// Colours are shown unless NO_COLOR is set to something or the terminal has
// none (no-color.org).
bool ColorsWanted(const char* no_color, bool terminal_has_colors);

}  // namespace terminal_dialog
