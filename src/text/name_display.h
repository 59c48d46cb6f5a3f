// A name's bytes turned into text that is safe to send to a terminal: UTF-8
// at its real width when the locale is UTF-8; control characters, invalid
// bytes and a backslash written as escapes (like ls -b), so that different
// names never look the same; a long name shortened in the middle so its end
// stays visible.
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

// Widths come from wcwidth under the current locale. With utf8 false every
// byte outside printable ASCII is escaped.
DisplayText DisplayName(std::string_view name,
                        std::size_t max_cells = std::numeric_limits<std::size_t>::max(),
                        bool utf8 = LocaleIsUtf8());

}  // namespace text
