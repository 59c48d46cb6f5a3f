// A name's bytes turned into text that is safe to send to a terminal: the
// characters the locale can show, at their real width; control characters,
// invalid bytes, characters that show nothing (format characters, zero-width
// and other invisible ones, blanks other than the ASCII one) and a backslash
// written as escapes (like ls -b), so that different names never look the
// same; blanks at a name's ends written as \x20 so that they can be seen; a
// long name shortened in the middle so its end stays visible.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace text {

struct DisplayText {
  std::string text;
  std::size_t cells = 0;  // terminal columns the text takes
};

// Whether the current LC_CTYPE encodes text as UTF-8.
bool LocaleIsUtf8();

// Widths come from wcwidth under the current locale. With utf8 false the
// locale's own character set decides what can be shown (in the C locale no
// byte past ASCII); the rest is escaped byte by byte.
DisplayText DisplayName(std::string_view name,
                        std::size_t max_cells = std::numeric_limits<std::size_t>::max(),
                        bool utf8 = LocaleIsUtf8());

// Text being edited, where the cursor shows the blanks, so its ends are not
// marked: as much of it from its start as fits in max_cells. The work is in
// proportion to what is shown, not to the text.
DisplayText DisplayEditText(std::string_view text, std::size_t max_cells,
                            bool utf8 = LocaleIsUtf8());

// Where to start showing text so that as much as fits in max_cells of what
// comes before end is shown; reads only about that much of the text.
std::size_t EditTextStart(std::string_view text, std::size_t end, std::size_t max_cells,
                          bool utf8 = LocaleIsUtf8());

}  // namespace text
