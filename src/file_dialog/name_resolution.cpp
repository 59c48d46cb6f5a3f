#include "file_dialog/name_resolution.h"

#include "file_dialog/case_matches.h"
#include "file_dialog/name_pattern.h"
#include "file_dialog/path_checks.h"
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

// What must hold before the file itself is looked at: the path fits the
// record, each part fits its file system, the folder is there.
std::optional<SubmitOutcome> CheckPlace(const FileRules& rules, const std::string& path) {
  if (path.size() > rules.path_limit) {
    return Refused("The path is too long: " + std::to_string(path.size()) + " bytes, room for " +
                   std::to_string(rules.path_limit) + ".");
  }
  if (std::optional<std::string> message = NameTooLong(path)) return Refused(*message);
  const std::string folder(FolderPart(path));
  const PathState state = InspectPath(folder);
  if (state.kind == State::Unusable) return Refused(UnusableMessage(Shown(folder), state.error));
  if (state.kind != State::Folder) return PathNotFound(folder);
  return std::nullopt;
}

// The file at path, in a folder that is there.
SubmitOutcome DecideAt(const FileRules& rules, const std::string& path, PathState state,
                       bool overwrite_agreed) {
  switch (state.kind) {
    case State::Unusable:
      return Refused(UnusableMessage(Shown(LastPart(path)), state.error));
    case State::Folder:
      return Refused(Shown(LastPart(path)) + " is a folder.");
    case State::Missing:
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
  return DecideFile(rules, folder + matches.front(), false);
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
  if (!read.quoted && read.name.size() == name.size() && !HasWildcard(name)) {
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
    return {TypedName::Kind::Invalid, {}, {}, "A name cannot hold a NUL byte."};
  }
  std::optional<std::string> full = platform::LexicalFullPath(folder, typed);
  if (!full) return {TypedName::Kind::Invalid, {}, {}, {}};
  if (full->back() == '/' || InspectPath(*full).kind == State::Folder) {
    if (full->back() != '/') *full += '/';
    return {TypedName::Kind::Folder, *full, {}, {}};
  }
  std::string_view last = LastPart(*full);
  if (!literal && HasWildcard(last)) {
    return {TypedName::Kind::Wildcard, std::string(FolderPart(*full)), std::string(last), {}};
  }
  return {TypedName::Kind::File, *full, {}, {}};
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

SubmitOutcome DecideFile(const FileRules& rules, const std::string& path, bool overwrite_agreed) {
  if (std::optional<SubmitOutcome> refused = CheckPlace(rules, path)) return *refused;
  return DecideAt(rules, path, InspectPath(path), overwrite_agreed);
}

SubmitOutcome DecideTypedFile(const FileRules& rules, const std::string& path,
                              std::string_view extension) {
  if (std::optional<SubmitOutcome> refused = CheckPlace(rules, path)) return *refused;
  const bool open = rules.kind == DialogKind::Open;
  const PathState bare = InspectPath(path);
  if (!LacksExtension(path) || extension.empty()) {
    if (open && bare.kind == State::Missing) {
      if (std::optional<SubmitOutcome> taken = TakeCaseMatch(rules, path, CaseRule::WholeName)) {
        return *taken;
      }
    }
    return DecideAt(rules, path, bare, false);
  }

  const std::string with = path + "." + std::string(extension);
  const std::optional<SubmitOutcome> with_refused = CheckPlace(rules, with);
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
      if (added_missing) taken = TakeCaseMatch(rules, with, CaseRule::WholeName);
      if (!taken) taken = TakeCaseMatch(rules, path, CaseRule::WholeName);
      if (taken) return *taken;
    }
    if (rules.must_exist && !with_refused) {
      if (added.kind == State::Unusable) return DecideAt(rules, with, added, false);
      if (bare.kind == State::Unusable) return DecideAt(rules, path, bare, false);
      return FileNotFound(path);
    }
  }
  if (with_refused) return *with_refused;
  return DecideAt(rules, with, added, false);
}

}  // namespace file_dialog
