// Locales for a child that the system may not have (ISO-8859-1 and the like),
// made from the system's locale sources on first use.
#pragma once

#include <optional>
#include <string>

namespace testing_support {

// Whether the locale's character set is UTF-8; a name without one ("C",
// "POSIX", "en_US") counts as UTF-8.
bool NamesUtf8(const std::string& locale);

// The folder to give the child as LOCPATH for the locale ("de_DE.ISO-8859-1"):
// nothing when the system has it; otherwise one made once under the build
// folder with localedef. A locale that cannot be made fails the test.
std::optional<std::string> LocaleFolderFor(const std::string& locale);

}  // namespace testing_support
