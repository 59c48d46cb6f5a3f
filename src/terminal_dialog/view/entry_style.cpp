#include "terminal_dialog/view/entry_style.h"

#include <cstdlib>

namespace terminal_dialog {

EntryStyle EntryStyle::ForTerminal() {
  const bool wanted = ColorsWanted(std::getenv("NO_COLOR"), has_colors());
  if (wanted) {
    start_color();
    // The terminal's own colours where LS_COLORS leaves them (-1).
    use_default_colors();
  }
  const char* ls_colors = std::getenv("LS_COLORS");
  return EntryStyle(wanted, EntryColors(ls_colors != nullptr ? ls_colors : ""), wanted ? COLORS : 0,
                    wanted ? COLOR_PAIRS : 0);
}

EntryStyle::EntryStyle(bool colors_on, EntryColors colors, int terminal_colors, int color_pairs)
    : colors_on_(colors_on),
      colors_(std::move(colors)),
      terminal_colors_(terminal_colors),
      color_pairs_(color_pairs) {}

attr_t EntryStyle::AttributesOf(const file_dialog::EntryDetails& entry, std::string_view name) {
  if (!colors_on_) return A_NORMAL;
  return AttributesOf(colors_.StyleOf(entry, name));
}

attr_t EntryStyle::AttributesOf(const TextStyle& style) {
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.dim) attributes |= A_DIM;
  if (style.underline) attributes |= A_UNDERLINE;
  if (style.blink) attributes |= A_BLINK;
  if (style.reverse) attributes |= A_REVERSE;
#ifdef A_ITALIC
  if (style.italic) attributes |= A_ITALIC;
#endif
  if (!colors_on_) return attributes;
  auto fit = [&](int color) {
    if (color < terminal_colors_) return color;
    // A bright colour on an eight-colour terminal: its plain one, in bold.
    if (color >= 8 && color < 16 && terminal_colors_ >= 8) {
      attributes |= A_BOLD;
      return color - 8;
    }
    return TextStyle::kDefault;
  };
  const int foreground = fit(style.foreground), background = fit(style.background);
  if (foreground == TextStyle::kDefault && background == TextStyle::kDefault) return attributes;
  const int pair = Pair(foreground, background);
  return pair > 0 ? attributes | COLOR_PAIR(pair) : attributes;
}

int EntryStyle::Pair(int foreground, int background) {
  const auto key = std::make_pair(foreground, background);
  if (auto found = pairs_.find(key); found != pairs_.end()) return found->second;
  const int pair = static_cast<int>(pairs_.size()) + 1;
  // Pair 0 is the terminal's; past what it has, no colour.
  if (pair >= color_pairs_ || pair > 255) return 0;
  if (init_pair(static_cast<short>(pair), static_cast<short>(foreground),
                static_cast<short>(background)) == ERR) {
    return 0;
  }
  pairs_[key] = pair;
  return pair;
}

}  // namespace terminal_dialog
