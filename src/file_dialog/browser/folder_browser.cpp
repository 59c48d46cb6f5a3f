#include "file_dialog/browser/folder_browser.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "file_dialog/browser/folder_error.h"
#include "file_dialog/browser/name_completion.h"
#include "file_dialog/rules/name_resolution.h"
#include "file_dialog/rules/start_place.h"
#include "platform/current_directory.h"
#include "text/name_display.h"

namespace file_dialog {
namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "/a/b/" gives "/a/"; "/" has no parent.
std::string ParentOf(const std::string& folder) {
  if (folder == "/") return folder;
  return std::string(FolderPart(folder.substr(0, folder.size() - 1)));
}

std::string FirstPatterns(const FileDialogRequest& request) {
  if (request.filters.empty()) return {};
  return request.filters[request.filter_index].patterns;
}

}  // namespace

FolderBrowser::FolderBrowser(FileDialogRequest request, FolderReading reading)
    : request_(std::move(request)), rows_(std::move(reading), FirstPatterns(request_)) {
  StartPlace place = FindStartPlace(request_.initial_name, request_.start_folder,
                                    WithSlash(platform::CurrentDirectory()));
  field_text_ = place.name;
  // A folder too big to list is still the folder; the notice says why.
  const int error = rows_.Open(place.folders);
  if (error == 0) return;
  if (error == ENOMEM && rows_.opened()) {
    rows_.SetNotice(FolderError(rows_.folder(), error));
    return;
  }
  rows_.ShowRoot();
  // The last one tried says why: under a limit on descriptors, every one fails alike.
  rows_.SetNotice(std::string("No folder could be read: ") + std::strerror(error) + ".");
}

void FolderBrowser::SetFilterIndex(std::size_t index) {
  if (index >= request_.filters.size()) return;
  request_.filter_index = index;
  rows_.SetPatterns(request_.filters[index].patterns, false);
}

SubmitOutcome FolderBrowser::Activate(std::size_t row) {
  if (row >= rows_.row_count()) return {};
  ListEntry entry = rows_.row(row);
  if (entry.is_parent) {
    if (GoUp()) return {SubmitOutcome::Kind::FolderOpened, {}, {}};
    return {SubmitOutcome::Kind::Refused, {}, rows_.notice()};
  }
  std::string path = rows_.folder() + std::string(entry.name);
  if (!entry.is_folder) return DecideFile(Rules(), path, false);
  return OpenFolderOutcome(path);
}

SubmitOutcome FolderBrowser::Submit(std::string_view typed) {
  const TypedText text = ReadTyped(typed);
  if (text.name.empty()) return {};
  const TypedName name = ClassifyTyped(rows_.folder(), text.name, text.quoted);
  SubmitOutcome outcome =
      DecideTypedName(Rules(), name, text.quoted, ExtensionToAdd(request_, request_.filter_index));
  if (outcome.kind == SubmitOutcome::Kind::FolderOpened) return OpenFolderOutcome(name.path);
  if (outcome.kind == SubmitOutcome::Kind::FilterChanged) return ApplyWildcard(name);
  return outcome;
}

SubmitOutcome FolderBrowser::ConfirmOverwrite(const std::string& path) {
  return DecideFile(Rules(), path, true);
}

bool FolderBrowser::GoUp() {
  if (rows_.folder() == "/") return false;
  std::string parent = ParentOf(rows_.folder());
  if (int error = rows_.Open(parent)) {
    rows_.SetNotice(FolderError(parent, error));
    return false;
  }
  rows_.SetNotice({});
  return true;
}

std::string FolderBrowser::Refresh() {
  std::string gone = rows_.folder();
  std::string target = rows_.folder();
  while (!IsFolder(target) && target != "/") target = ParentOf(target);
  if (int error = rows_.Open(target)) {
    rows_.SetNotice(FolderError(target, error));
    return rows_.notice();
  }
  if (target == gone) {
    rows_.SetNotice({});
    return {};
  }
  rows_.SetNotice(text::DisplayName(gone).text + " no longer exists.");
  return rows_.notice();
}

Completion FolderBrowser::Complete(std::string_view typed) const {
  return CompleteName(rows_.folder(), rows_.listing(), typed, rows_.show_hidden());
}

FileRules FolderBrowser::Rules() const {
  // A listing still being read cannot tell that a name is missing.
  FileRules rules = RulesOf(request_);
  rules.listing = reading() ? nullptr : &rows_.listing();
  rules.listing_folder = rows_.folder();
  rules.folder_being_read = reading();
  return rules;
}

SubmitOutcome FolderBrowser::OpenFolderOutcome(const std::string& path) {
  if (int error = rows_.Open(path)) {
    rows_.SetNotice(FolderError(WithSlash(path), error));
    return {SubmitOutcome::Kind::Refused, {}, rows_.notice()};
  }
  rows_.SetNotice({});
  return {SubmitOutcome::Kind::FolderOpened, {}, {}};
}

SubmitOutcome FolderBrowser::ApplyWildcard(const TypedName& name) {
  if (name.path != rows_.folder()) {
    SubmitOutcome opened = OpenFolderOutcome(name.path);
    if (opened.kind != SubmitOutcome::Kind::FolderOpened) return opened;
  }
  rows_.SetPatterns(name.pattern, true);
  return {SubmitOutcome::Kind::FilterChanged, {}, {}};
}

}  // namespace file_dialog
