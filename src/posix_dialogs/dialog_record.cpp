#include "posix_dialogs/dialog_record.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace posix_dialogs {
namespace {

using file_dialog::FileFilter;

// Pairs of NUL-terminated texts, ended by an empty one.
std::vector<FileFilter> ParseFilters(const char* block) {
  std::vector<FileFilter> filters;
  if (block == nullptr) return filters;
  while (*block != '\0') {
    std::string label = block;
    block += label.size() + 1;
    if (*block == '\0') break;
    std::string patterns = block;
    block += patterns.size() + 1;
    filters.push_back({std::move(label), std::move(patterns)});
  }
  return filters;
}

std::size_t PathLimit(const OPENFILENAMEA& record) {
  if (record.lpstrFile == nullptr || record.nMaxFile == 0) return 0;
  // The offsets written back are 16-bit.
  return std::min<std::size_t>(record.nMaxFile - 1, std::numeric_limits<WORD>::max());
}

bool WritePath(OPENFILENAMEA& record, std::string_view path) {
  // Without room for the NUL even an empty path does not fit.
  if (record.lpstrFile == nullptr || record.nMaxFile == 0 || path.size() > PathLimit(record)) {
    return false;
  }
  std::memcpy(record.lpstrFile, path.data(), path.size());
  record.lpstrFile[path.size()] = '\0';
  const std::size_t slash = path.rfind('/');
  const std::size_t offset = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = path.substr(offset).rfind('.');
  record.nFileOffset = static_cast<WORD>(offset);
  record.nFileExtension = static_cast<WORD>(dot == std::string_view::npos ? 0 : offset + dot + 1);
  return true;
}

void FollowConfirmedFolder(const OPENFILENAMEA& record) {
  if ((record.Flags & OFN_NOCHANGEDIR) != 0) return;
  const std::string folder(record.lpstrFile, record.nFileOffset);
  // A folder that cannot be entered leaves the directory as it was, as a
  // failed change of directory would on the platform.
  if (!folder.empty() && chdir(folder.c_str()) != 0) return;
}

}  // namespace

file_dialog::FileDialogRequest ReadDialogRecord(OPENFILENAMEA& record,
                                                file_dialog::DialogKind kind) {
  file_dialog::FileDialogRequest request;
  request.kind = kind;
  request.filters = ParseFilters(record.lpstrFilter);
  if (!request.filters.empty()) {
    if (record.nFilterIndex == 0 || record.nFilterIndex > request.filters.size()) {
      record.nFilterIndex = 1;
    }
    request.filter_index = record.nFilterIndex - 1;
  }
  if (record.lpstrDefExt != nullptr) request.default_extension = record.lpstrDefExt;
  if (record.lpstrFile != nullptr) {
    request.initial_name.assign(record.lpstrFile, strnlen(record.lpstrFile, record.nMaxFile));
  }
  request.path_limit = PathLimit(record);
  if (record.lpstrInitialDir != nullptr) request.start_folder = record.lpstrInitialDir;
  request.must_exist = (record.Flags & OFN_FILEMUSTEXIST) != 0;
  request.ask_before_replacing = (record.Flags & OFN_OVERWRITEPROMPT) != 0;
  return request;
}

bool WriteDialogResult(OPENFILENAMEA& record, const file_dialog::FileDialogResult& result) {
  // Without types there is no index to keep, as on reading.
  if (!ParseFilters(record.lpstrFilter).empty()) {
    record.nFilterIndex = static_cast<DWORD>(result.filter_index + 1);
  }
  if (!result.path || !WritePath(record, *result.path)) return false;
  FollowConfirmedFolder(record);
  return true;
}

}  // namespace posix_dialogs
