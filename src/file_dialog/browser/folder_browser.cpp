#include "file_dialog/browser/folder_browser.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "file_dialog/browser/folder_error.h"
#include "file_dialog/browser/name_completion.h"
#include "file_dialog/rules/name_resolution.h"
#include "file_dialog/rules/start_place.h"
#include "platform/current_directory.h"
#include "platform/lexical_path.h"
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

SubmitOutcome NotLookedUp(const std::string& path, int error) {
  return {SubmitOutcome::Kind::Refused,
          {},
          text::DisplayName(path).text + " could not be looked up: " + ErrorReason(error) + "."};
}

// Whether what is typed names a folder by its form alone ("x/", "..", a
// place), so that nothing is looked up to tell.
bool NamesFolderByForm(const std::string& folder, const TypedText& text) {
  if (text.name.find('\0') != std::string_view::npos) return true;
  const std::optional<std::string> full = platform::LexicalFullPath(folder, text.name);
  return !full || full->back() == '/';
}

}  // namespace

// What a thread of the disk's decided, for the dialog's thread to apply.
struct NameDecision {
  TypedName name;
  SubmitOutcome outcome;
};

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

Asked<SubmitOutcome> FolderBrowser::Activate(std::size_t row, Answered answered) {
  if (row >= rows_.row_count()) return {SubmitOutcome{}, {}, {}};
  const ListEntry entry = rows_.row(row);
  if (entry.is_parent || entry.is_folder) return {Activate(row), {}, {}};
  const std::string path = rows_.folder() + std::string(entry.name);
  return Post(
      path,
      [rules = DetachedRules(), path] {
        return NameDecision{{}, DecideFile(rules, path, false)};
      },
      std::move(answered));
}

Asked<SubmitOutcome> FolderBrowser::Submit(std::string_view typed, Answered answered) {
  const TypedText text = ReadTyped(typed);
  if (text.name.empty() || NamesFolderByForm(rows_.folder(), text)) return {Submit(typed), {}, {}};
  const std::string folder = rows_.folder();
  return Post(
      platform::LexicalFullPath(folder, text.name).value_or(folder),
      [rules = DetachedRules(), folder, name = std::string(text.name), quoted = text.quoted,
       extension = ExtensionToAdd(request_, request_.filter_index)] {
        NameDecision decision;
        decision.name = ClassifyTyped(folder, name, quoted);
        decision.outcome = DecideTypedName(rules, decision.name, quoted, extension);
        return decision;
      },
      std::move(answered));
}

Asked<SubmitOutcome> FolderBrowser::ConfirmOverwrite(const std::string& path, Answered answered) {
  return Post(
      path,
      [rules = DetachedRules(), path] {
        return NameDecision{{}, DecideFile(rules, path, true)};
      },
      std::move(answered));
}

Asked<SubmitOutcome> FolderBrowser::Post(const std::string& about,
                                         std::function<NameDecision()> decide, Answered answered) {
  auto decision = std::make_shared<NameDecision>();
  LookUps::Ticket ticket = look_ups().Post(
      about, LookUps::Kind::LookUp,
      [decision, decide = std::move(decide)](const LookUps::Stop&, unsigned) {
        *decision = decide();
      },
      [this, decision, about, answered = std::move(answered)](int error) {
        answered(error != 0 ? NotLookedUp(about, error) : Apply(*decision));
      });
  return {std::nullopt, std::move(ticket), about};
}

SubmitOutcome FolderBrowser::Apply(const NameDecision& decision) {
  if (decision.outcome.kind == SubmitOutcome::Kind::FolderOpened) {
    return OpenFolderOutcome(decision.name.path);
  }
  if (decision.outcome.kind == SubmitOutcome::Kind::FilterChanged) {
    return ApplyWildcard(decision.name);
  }
  return decision.outcome;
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
  const std::string gone = rows_.folder();
  std::string target = gone;
  while (!IsFolder(target) && target != "/") target = ParentOf(target);
  return RefreshTo(gone, target);
}

Asked<std::string> FolderBrowser::Refresh(
    std::function<void(const std::optional<std::string>&)> answered) {
  const std::string gone = rows_.folder();
  auto target = std::make_shared<std::string>(gone);
  LookUps::Ticket ticket = look_ups().Post(
      gone, LookUps::Kind::LookUp,
      [target](const LookUps::Stop& stop, unsigned) {
        while (!stop && !IsFolder(*target) && *target != "/") *target = ParentOf(*target);
      },
      [this, gone, target, answered = std::move(answered)](int error) {
        if (rows_.folder() != gone) {
          answered(std::nullopt);
          return;
        }
        if (error != 0) {
          rows_.SetNotice(NotLookedUp(gone, error).message);
          answered(rows_.notice());
          return;
        }
        answered(RefreshTo(gone, *target));
      });
  return {std::nullopt, std::move(ticket), gone};
}

std::string FolderBrowser::RefreshTo(const std::string& gone, const std::string& target) {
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

Asked<Completion> FolderBrowser::Complete(std::string_view typed,
                                          std::function<void(const Completion&)> answered) const {
  const std::string target = CompletionFolder(rows_.folder(), typed);
  if (target == rows_.folder()) return {Complete(typed), {}, {}};
  if (target.empty()) return {Completion{std::string(typed), 0, {}}, {}, {}};
  struct Read {
    FolderListing listing;
    int error = 0;
  };
  auto read = std::make_shared<Read>();
  LookUps::Ticket ticket = look_ups().Post(
      target, LookUps::Kind::Read,
      [read, target, typed = std::string(typed)](const LookUps::Stop&, unsigned) {
        read->error = read->listing.Read(target);
        if (read->error == 0) LookUpKinds(read->listing, target, typed);
      },
      [read, typed = std::string(typed), hidden = rows_.show_hidden(),
       answered = std::move(answered)](int error) {
        if (error != 0 || read->error != 0) {
          answered(Completion{typed, 0, {}});
          return;
        }
        answered(CompleteIn(read->listing, typed, hidden));
      });
  return {std::nullopt, std::move(ticket), target};
}

FileRules FolderBrowser::DetachedRules() const {
  FileRules rules = RulesOf(request_);
  rules.listing_folder = rows_.folder();
  rules.folder_being_read = reading();
  return rules;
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
