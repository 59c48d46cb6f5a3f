#include "file_dialog/rules/name_resolution.h"

#include "file_dialog/rules/case_matches.h"
#include "file_dialog/rules/name_pattern.h"
#include "file_dialog/rules/path_checks.h"
#include "platform/lexical_path.h"
#include "text/name_display.h"

namespace file_dialog {
namespace {

using State = PathState::Kind;

std::string Shown(std::string_view name) { return text::DisplayName(name).text; }

SubmitOutcome Refused(std::string message) {
  return {SubmitOutcome::Kind::Refused, {}, std::move(message)};
}

SubmitOutcome PathNotFound(std::string_view folder) {
  return Refused(Shown(folder) + ": path not found. Check the path and try again.");
}

SubmitOutcome FileNotFound(std::string_view path) {
  return Refused(Shown(LastPart(path)) + ": file not found. Check the name and try again.");
}

// A link to nothing is not opened, nor saved through: that would make its
// target, maybe in another folder, unseen.
SubmitOutcome BrokenLink(const FileRules& rules, std::string_view path, const PathState& state) {
  std::string message = BrokenLinkMessage(path, state);
  if (rules.kind == DialogKind::Save) message += " Choose another name, or save as its target.";
  return Refused(std::move(message));
}

// The folder of the names one submission tries, looked at once for all of
// them: the walk that finds the room for their names, and the folder itself.
class Place {
 public:
  Place(const FileRules& rules, std::string_view folder) : rules_(rules), folder_(folder) {}

  // What must hold before the file itself is looked at: the path fits the
  // record, each part fits its file system, the folder is there.
  std::optional<SubmitOutcome> Check(const std::string& path) {
    if (path.size() > rules_.path_limit) {
      return Refused(TooLongMessage("The path is", path.size(), rules_.path_limit));
    }
    if (!room_) room_.emplace(folder_);
    if (std::optional<NameRoom::LongPart> part = room_->TooLong(LastPart(path))) {
      return Refused(
          TooLongMessage(Shown(part->part) + ": the name is", part->part.size(), part->room));
    }
    if (!state_) state_ = InspectPath(folder_);
    if (state_->kind == State::Unusable) {
      return Refused(UnusableMessage(Shown(folder_), state_->error));
    }
    if (state_->kind != State::Folder) return PathNotFound(folder_);
    return std::nullopt;
  }

 private:
  const FileRules& rules_;
  std::string folder_;
  std::optional<NameRoom> room_;
  std::optional<PathState> state_;
};

// The file at path, in a folder that is there.
SubmitOutcome DecideAt(const FileRules& rules, const std::string& path, const PathState& state,
                       bool overwrite_agreed) {
  switch (state.kind) {
    case State::Unusable:
      return Refused(UnusableMessage(Shown(LastPart(path)), state.error));
    case State::Folder:
      return Refused(Shown(LastPart(path)) + " is a folder.");
    case State::Missing:
      if (!state.broken_link.empty() && (rules.kind == DialogKind::Save || rules.must_exist)) {
        return BrokenLink(rules, path, state);
      }
      if (rules.kind == DialogKind::Open && rules.must_exist) return FileNotFound(path);
      if (rules.kind == DialogKind::Save) {
        if (std::optional<std::string> why = CannotCreateIn(std::string(FolderPart(path)))) {
          return Refused(*why);
        }
      }
      break;
    case State::File:
      if (rules.kind == DialogKind::Save && rules.ask_before_replacing && !overwrite_agreed) {
        return {SubmitOutcome::Kind::AskOverwrite, path,
                Shown(LastPart(path)) + " already exists. Do you want to replace it?"};
      }
      break;
  }
  return {SubmitOutcome::Kind::Confirmed, path, {}};
}

// On a disk that tells letter case apart, the one file that differs from
// the missing path only so is the one meant; of several, the user says which.
std::optional<SubmitOutcome> TakeCaseMatch(const FileRules& rules, const std::string& path,
                                           CaseRule rule) {
  const std::string folder(FolderPart(path));
  const bool shown = rules.listing_folder == folder;
  const FolderListing* listing = shown ? rules.listing : nullptr;
  const CaseMatches matches =
      FindCaseMatches(folder, listing, LastPart(path), rule, !(shown && rules.folder_being_read));
  if (matches.empty()) return std::nullopt;
  if (matches.size() > 1) return Refused(SeveralMatchMessage(LastPart(path), matches));
  // Its place was checked for path: the same folder, a name of the same size.
  const std::string match = folder + matches.front();
  return DecideAt(rules, match, InspectPath(match), false);
}

// A typed file name (path is full, bare what the disk said of it): adds the
// extension and decides.
SubmitOutcome DecideTypedFile(const FileRules& rules, const std::string& path,
                              const PathState& bare, std::string_view extension) {
  Place place(rules, FolderPart(path));
  if (std::optional<SubmitOutcome> refused = place.Check(path)) return *refused;
  const bool open = rules.kind == DialogKind::Open;
  if (!LacksExtension(path) || extension.empty()) {
    if (open && bare.kind == State::Missing) {
      if (std::optional<SubmitOutcome> taken = TakeCaseMatch(rules, path, CaseRule::WholeName)) {
        return *taken;
      }
    }
    return DecideAt(rules, path, bare, false);
  }

  const std::string with = path + "." + std::string(extension);
  const std::optional<SubmitOutcome> with_refused = place.Check(with);
  const PathState added = with_refused ? PathState{} : InspectPath(with);
  if (added.kind == State::File) return DecideAt(rules, with, added, false);
  const bool added_missing = !with_refused && added.kind == State::Missing;
  // The extension is the dialog's, not the user's: in any case it names the
  // file that is there ("prog.bas" for "prog" under *.BAS).
  if (added_missing) {
    if (std::optional<SubmitOutcome> taken = TakeCaseMatch(rules, with, CaseRule::Extension)) {
      return *taken;
    }
  }
  if (open) {
    if (bare.kind == State::File) return DecideAt(rules, path, bare, false);
    if (bare.kind == State::Missing) {
      std::optional<SubmitOutcome> taken;
      if (added_missing) taken = TakeCaseMatch(rules, with, CaseRule::BeyondExtension);
      if (!taken) taken = TakeCaseMatch(rules, path, CaseRule::WholeName);
      if (taken) return *taken;
    }
    if (rules.must_exist && !with_refused) {
      if (added.kind == State::Unusable || !added.broken_link.empty()) {
        return DecideAt(rules, with, added, false);
      }
      if (bare.kind == State::Unusable || !bare.broken_link.empty()) {
        return DecideAt(rules, path, bare, false);
      }
      return FileNotFound(path);
    }
  }
  if (with_refused) return *with_refused;
  return DecideAt(rules, with, added, false);
}

bool IsBlank(char c) { return c == ' '; }

}  // namespace

TypedText ReadTyped(std::string_view typed) {
  while (!typed.empty() && IsBlank(typed.front())) typed.remove_prefix(1);
  while (!typed.empty() && IsBlank(typed.back())) typed.remove_suffix(1);
  if (typed.size() >= 2 && typed.front() == '"' && typed.back() == '"') {
    return {typed.substr(1, typed.size() - 2), true};
  }
  return {typed, false};
}

std::string FieldTextFor(std::string_view name) {
  const TypedText read = ReadTyped(name);
  // "~" typed is the home folder.
  const bool home = name == "~" || name.starts_with("~/");
  if (!read.quoted && read.name.size() == name.size() && !HasWildcard(name) && !home) {
    return std::string(name);
  }
  return "\"" + std::string(name) + "\"";
}

std::string_view LastPart(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view FolderPart(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool LacksExtension(std::string_view path) {
  return LastPart(path).find('.') == std::string_view::npos;
}

TypedName ClassifyTyped(const std::string& folder, std::string_view typed, bool literal) {
  if (typed.find('\0') != std::string_view::npos) {
    return {TypedName::Kind::Invalid, {}, {}, "A name cannot hold a NUL byte.", {}};
  }
  std::optional<std::string> full = platform::LexicalFullPath(folder, typed);
  if (!full) return {TypedName::Kind::Invalid, {}, {}, {}, {}};
  if (full->back() == '/') return {TypedName::Kind::Folder, *full, {}, {}, {}};
  const PathState state = InspectPath(*full);
  if (state.kind == State::Folder) return {TypedName::Kind::Folder, *full + '/', {}, {}, state};
  std::string_view last = LastPart(*full);
  if (!literal && HasWildcard(last)) {
    return {TypedName::Kind::Wildcard, std::string(FolderPart(*full)), std::string(last), {}, {}};
  }
  return {TypedName::Kind::File, *full, {}, {}, state};
}

std::string ExtensionToAdd(std::string_view filter_patterns, std::string_view default_extension) {
  std::vector<std::string_view> patterns = SplitPatterns(filter_patterns);
  if (!patterns.empty()) {
    std::size_t dot = patterns.front().rfind('.');
    std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : patterns.front().substr(dot + 1);
    if (!extension.empty() && !HasWildcard(extension)) return std::string(extension);
  }
  return std::string(default_extension);
}

std::string ExtensionToAdd(const FileDialogRequest& request, std::size_t filter_index) {
  std::string_view patterns;
  if (filter_index < request.filters.size()) patterns = request.filters[filter_index].patterns;
  return ExtensionToAdd(patterns, request.default_extension);
}

FileRules RulesOf(const FileDialogRequest& request) {
  FileRules rules;
  rules.kind = request.kind;
  rules.must_exist = request.must_exist;
  rules.ask_before_replacing = request.ask_before_replacing;
  rules.path_limit = request.path_limit;
  return rules;
}

SubmitOutcome DecideFile(const FileRules& rules, const std::string& path, bool overwrite_agreed) {
  if (std::optional<SubmitOutcome> refused = Place(rules, FolderPart(path)).Check(path)) {
    return *refused;
  }
  return DecideAt(rules, path, InspectPath(path), overwrite_agreed);
}

SubmitOutcome DecideTypedName(const FileRules& rules, const TypedName& name, bool quoted,
                              std::string_view extension) {
  switch (name.kind) {
    case TypedName::Kind::Invalid:
      if (name.message.empty()) return {};
      return Refused(name.message);
    case TypedName::Kind::Folder:
      return {SubmitOutcome::Kind::FolderOpened, name.path, {}};
    case TypedName::Kind::Wildcard:
      return {SubmitOutcome::Kind::FilterChanged, name.path, {}};
    case TypedName::Kind::File:
      break;
  }
  // A quoted name is the whole name.
  return DecideTypedFile(rules, name.path, name.state, quoted ? std::string_view() : extension);
}

}  // namespace file_dialog
