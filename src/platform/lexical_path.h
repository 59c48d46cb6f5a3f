#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Joins a relative path to base and resolves ".", ".." and repeated "/"
// without touching the disk; a trailing "/" stays. Empty path: no result.
std::optional<std::string> LexicalFullPath(std::string_view base, std::string_view path);

}  // namespace platform
