// Reading the request record and writing the outcome back into it.
#include <unistd.h>

#include <cstring>
#include <limits>

#include "file_dialog/dialog_model.h"

namespace terminal_dialog {
namespace {

// Pairs of NUL-terminated texts, ended by an empty one.
std::vector<FileFilter> ParseFilters(const char* block) {
  std::vector<FileFilter> filters;
  if (block == nullptr) return filters;
  while (*block != '\0') {
    std::string display = block;
    block += display.size() + 1;
    if (*block == '\0') break;
    std::string patterns = block;
    block += patterns.size() + 1;
    filters.push_back({std::move(display), std::move(patterns)});
  }
  return filters;
}

}  // namespace

DialogOptions ReadDialogOptions(OPENFILENAMEA& request, DialogKind kind) {
  DialogOptions options;
  options.kind = kind;
  options.flags = request.Flags;
  options.filters = ParseFilters(request.lpstrFilter);
  if (!options.filters.empty()) {
    if (request.nFilterIndex == 0 || request.nFilterIndex > options.filters.size()) {
      request.nFilterIndex = 1;
    }
    options.filter_index = request.nFilterIndex - 1;
  }
  if (request.lpstrDefExt != nullptr) options.default_extension = request.lpstrDefExt;
  if (request.lpstrFile != nullptr) {
    options.initial_file.assign(request.lpstrFile, strnlen(request.lpstrFile, request.nMaxFile));
    options.max_file = request.nMaxFile;
  }
  if (request.lpstrInitialDir != nullptr) options.initial_dir = request.lpstrInitialDir;
  return options;
}

bool WriteConfirmedPath(OPENFILENAMEA& request, std::string_view path) {
  // The offsets are 16-bit.
  if (request.lpstrFile == nullptr || path.size() + 1 > request.nMaxFile ||
      path.size() > std::numeric_limits<WORD>::max()) {
    return false;
  }
  std::memcpy(request.lpstrFile, path.data(), path.size());
  request.lpstrFile[path.size()] = '\0';
  std::size_t slash = path.rfind('/');
  std::size_t offset = slash == std::string_view::npos ? 0 : slash + 1;
  std::size_t dot = path.substr(offset).rfind('.');
  request.nFileOffset = static_cast<WORD>(offset);
  request.nFileExtension = static_cast<WORD>(dot == std::string_view::npos ? 0 : offset + dot + 1);
  return true;
}

void FollowConfirmedFolder(const OPENFILENAMEA& request) {
  if ((request.Flags & OFN_NOCHANGEDIR) != 0 || request.lpstrFile == nullptr) return;
  const std::string folder(request.lpstrFile, request.nFileOffset);
  // A folder that cannot be entered leaves the directory as it was, as a
  // failed change of directory would on the platform.
  if (!folder.empty() && chdir(folder.c_str()) != 0) return;
}

void WriteFilterIndex(OPENFILENAMEA& request, std::size_t index) {
  request.nFilterIndex = static_cast<DWORD>(index + 1);
}

}  // namespace terminal_dialog
