#include "file_dialog/folder_browser.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "file_dialog/folder_listing.h"
#include "file_dialog/lazy_order.h"
#include "file_dialog/name_completion.h"
#include "file_dialog/name_pattern.h"
#include "file_dialog/name_resolution.h"
#include "file_dialog/start_place.h"
#include "platform/current_directory.h"
#include "platform/lexical_path.h"
#include "text/ascii_case.h"
#include "text/name_display.h"

namespace file_dialog {
namespace {

constexpr std::size_t kDefaultScreenRows = 64;

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderError(const std::string& folder, int error) {
  std::string shown = text::DisplayName(folder).text;
  if (error == ENOENT || error == ENOTDIR) return shown + ": path not found.";
  return shown + ": cannot open the folder: " + std::strerror(error) + ".";
}

// "/a/b/" gives "/a/"; "/" has no parent.
std::string ParentOf(const std::string& folder) {
  if (folder == "/") return folder;
  return std::string(FolderPart(folder.substr(0, folder.size() - 1)));
}

}  // namespace

struct FolderBrowser::State {
  std::string folder;
  std::string field_text;
  FolderListing listing;
  LazyOrder folders, files;
  std::size_t screen_rows = kDefaultScreenRows;
  std::string patterns;
  NamePattern pattern{""};
  bool show_hidden = false;
  std::string notice;

  std::size_t parent_rows() const { return folder == "/" ? 0 : 1; }
  std::size_t rows() const { return parent_rows() + folders.size() + files.size(); }

  void SetPatterns(std::string text) {
    patterns = std::move(text);
    pattern = NamePattern(patterns);
  }

  // The rows under the current filter and hidden setting, not yet sorted.
  void Rebuild() {
    folders.Clear(listing.size());
    files.Clear(listing.size());
    for (std::size_t i = 0; i < listing.size(); ++i) {
      std::string_view name = listing.name(i);
      if (!show_hidden && name.front() == '.') continue;
      auto index = static_cast<std::uint32_t>(i);
      if (listing.is_folder(i)) {
        folders.Add(index, name);
      } else if (pattern.Matches(name)) {
        files.Add(index, name);
      }
    }
  }

  // 0, or the errno; on failure the folder shown stays.
  int Open(const std::string& path) {
    std::string target = WithSlash(path);
    if (int error = listing.Read(target)) {
      // A read that failed part way has emptied the listing.
      Rebuild();
      return error;
    }
    folder = target;
    Rebuild();
    return 0;
  }

  ListEntry Row(std::size_t index) {
    if (index < parent_rows()) return {"..", true, true};
    index -= parent_rows();
    if (index < folders.size())
      return {listing.name(folders.At(index, listing, screen_rows)), true};
    index -= folders.size();
    return {listing.name(files.At(index, listing, screen_rows)), false};
  }
};

FolderBrowser::FolderBrowser(FileDialogRequest request)
    : request_(std::move(request)), state_(std::make_shared<State>()) {
  State& s = *state_;
  if (!request_.filters.empty()) s.SetPatterns(request_.filters[request_.filter_index].patterns);
  StartPlace place = FindStartPlace(request_.initial_name, request_.start_folder,
                                    WithSlash(platform::CurrentDirectory()));
  s.field_text = place.name;
  for (const std::string& folder : place.folders) {
    if (IsFolder(folder) && s.Open(folder) == 0) return;
  }
  s.folder = "/";
  s.notice = "No folder could be read.";
}

const std::string& FolderBrowser::folder() const { return state_->folder; }
const std::string& FolderBrowser::initial_field_text() const { return state_->field_text; }
std::size_t FolderBrowser::row_count() const { return state_->rows(); }
ListEntry FolderBrowser::row(std::size_t index) const { return state_->Row(index); }
void FolderBrowser::SetScreenRows(std::size_t rows) { state_->screen_rows = rows; }
std::optional<std::size_t> FolderBrowser::FindPrefix(std::string_view prefix,
                                                     std::size_t after) const {
  const std::size_t rows = state_->rows();
  for (std::size_t step = 1; step <= rows; ++step) {
    const std::size_t index = (after + step) % rows;
    const ListEntry entry = state_->Row(index);
    if (!entry.is_parent && text::StartsWithIgnoringAsciiCase(entry.name, prefix)) return index;
  }
  return std::nullopt;
}

std::optional<std::size_t> FolderBrowser::FindFolder(std::string_view name) const {
  State& s = *state_;
  s.folders.SortAll(s.listing);
  for (std::size_t i = 0; i < s.folders.size(); ++i) {
    if (s.listing.name(s.folders.At(i, s.listing, 0)) == name) return s.parent_rows() + i;
  }
  return std::nullopt;
}

std::size_t FolderBrowser::filter_index() const { return request_.filter_index; }

void FolderBrowser::SetFilterIndex(std::size_t index) {
  if (index >= request_.filters.size()) return;
  request_.filter_index = index;
  state_->SetPatterns(request_.filters[index].patterns);
  state_->Rebuild();
}

const std::string& FolderBrowser::active_patterns() const { return state_->patterns; }
bool FolderBrowser::show_hidden() const { return state_->show_hidden; }

void FolderBrowser::SetShowHidden(bool show) {
  if (show == state_->show_hidden) return;
  state_->show_hidden = show;
  state_->Rebuild();
}

SubmitOutcome FolderBrowser::Activate(std::size_t row) {
  if (row >= state_->rows()) return {};
  ListEntry entry = state_->Row(row);
  if (entry.is_parent) {
    if (GoUp()) return {SubmitOutcome::Kind::FolderOpened, {}, {}};
    return {SubmitOutcome::Kind::Refused, {}, state_->notice};
  }
  std::string path = state_->folder + std::string(entry.name);
  if (!entry.is_folder) return DecideFile(Rules(), path, false);
  return OpenFolderOutcome(path);
}

SubmitOutcome FolderBrowser::Submit(std::string_view typed) {
  if (typed.empty()) return {};
  TypedName name = ClassifyTyped(state_->folder, typed);
  switch (name.kind) {
    case TypedName::Kind::Invalid:
      if (name.message.empty()) return {};
      return {SubmitOutcome::Kind::Refused, {}, name.message};
    case TypedName::Kind::Folder:
      return OpenFolderOutcome(name.path);
    case TypedName::Kind::Wildcard:
      return ApplyWildcard(name);
    case TypedName::Kind::File:
      break;
  }
  std::string_view type_patterns;
  if (!request_.filters.empty()) type_patterns = request_.filters[request_.filter_index].patterns;
  return DecideTypedFile(Rules(), name.path,
                         ExtensionToAdd(type_patterns, request_.default_extension));
}

SubmitOutcome FolderBrowser::ConfirmOverwrite(const std::string& path) {
  return DecideFile(Rules(), path, true);
}

bool FolderBrowser::GoUp() {
  State& s = *state_;
  if (s.folder == "/") return false;
  std::string parent = ParentOf(s.folder);
  if (int error = s.Open(parent)) {
    s.notice = FolderError(parent, error);
    return false;
  }
  s.notice.clear();
  return true;
}

std::string FolderBrowser::Refresh() {
  State& s = *state_;
  std::string gone = s.folder;
  std::string target = s.folder;
  while (!IsFolder(target) && target != "/") target = ParentOf(target);
  if (int error = s.Open(target)) {
    s.notice = FolderError(target, error);
    return s.notice;
  }
  if (target == gone) {
    s.notice.clear();
    return {};
  }
  s.notice = text::DisplayName(gone).text + " no longer exists.";
  return s.notice;
}

std::string FolderBrowser::Complete(std::string_view typed) const {
  return CompleteName(state_->folder, state_->listing, typed, state_->show_hidden);
}

const std::string& FolderBrowser::notice() const { return state_->notice; }

FileRules FolderBrowser::Rules() const {
  return {request_.kind,       request_.must_exist, request_.ask_before_replacing,
          request_.path_limit, &state_->listing,    state_->folder};
}

SubmitOutcome FolderBrowser::OpenFolderOutcome(const std::string& path) {
  if (int error = state_->Open(path)) {
    state_->notice = FolderError(WithSlash(path), error);
    return {SubmitOutcome::Kind::Refused, {}, state_->notice};
  }
  state_->notice.clear();
  return {SubmitOutcome::Kind::FolderOpened, {}, {}};
}

SubmitOutcome FolderBrowser::ApplyWildcard(const TypedName& name) {
  if (name.path != state_->folder) {
    SubmitOutcome opened = OpenFolderOutcome(name.path);
    if (opened.kind != SubmitOutcome::Kind::FolderOpened) return opened;
  }
  state_->SetPatterns(name.pattern);
  state_->Rebuild();
  return {SubmitOutcome::Kind::FilterChanged, {}, {}};
}

}  // namespace file_dialog
