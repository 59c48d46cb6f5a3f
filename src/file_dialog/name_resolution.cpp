#include "file_dialog/name_resolution.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "file_dialog/name_pattern.h"
#include "platform/lexical_path.h"
#include "text/ascii_case.h"
#include "text/name_display.h"

namespace file_dialog {
namespace {

// Denied: a folder on the way may not be searched, so whether it is there
// cannot be told.
enum class PathKind { Missing, Denied, Folder, File };

PathKind KindOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno == EACCES ? PathKind::Denied : PathKind::Missing;
  return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
}

std::string Shown(std::string_view name) { return text::DisplayName(name).text; }

SubmitOutcome Refused(std::string message) {
  return {SubmitOutcome::Kind::Refused, {}, std::move(message)};
}

SubmitOutcome PathNotFound(std::string_view folder) {
  return Refused(Shown(folder) + ": path not found. Check the path and try again.");
}

SubmitOutcome AccessDenied(std::string_view path) {
  return Refused(Shown(LastPart(path)) + ": access denied. Check the permissions and try again.");
}

SubmitOutcome FileNotFound(std::string_view path) {
  return Refused(Shown(LastPart(path)) + ": file not found. Check the name and try again.");
}

// Same stem byte for byte, extension equal ignoring case.
bool IsCaseVariant(std::string_view candidate, std::string_view wanted) {
  std::size_t dot = wanted.rfind('.');
  if (candidate.size() != wanted.size() || candidate.substr(0, dot) != wanted.substr(0, dot)) {
    return false;
  }
  return text::EqualIgnoringAsciiCase(candidate.substr(dot), wanted.substr(dot));
}

std::optional<std::string> ScanListing(const FolderListing& listing, std::string_view wanted) {
  for (std::size_t i = 0; i < listing.size(); ++i) {
    if (!listing.is_folder(i) && IsCaseVariant(listing.name(i), wanted)) {
      return std::string(listing.name(i));
    }
  }
  return std::nullopt;
}

std::optional<std::string> ScanFolder(const std::string& folder, std::string_view wanted) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = readdir(dir)) {
    if (IsCaseVariant(entry->d_name, wanted) && KindOf(folder + entry->d_name) == PathKind::File) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

// Without the folder's whole listing, the extension's case variants are
// looked up one by one: a few stats instead of reading a folder that may be
// huge, or slow, or never answer. Nothing when there are too many to try.
constexpr int kMostLettersToTry = 8;

std::optional<std::optional<std::string>> StatCaseVariants(const std::string& folder,
                                                           std::string_view wanted) {
  const std::size_t dot = wanted.rfind('.');
  std::vector<std::size_t> letters;
  for (std::size_t i = dot + 1; i < wanted.size(); ++i) {
    if (text::FoldAscii(wanted[i]) >= 'a' && text::FoldAscii(wanted[i]) <= 'z')
      letters.push_back(i);
  }
  if (letters.size() > kMostLettersToTry) return std::nullopt;
  std::string name(wanted);
  for (unsigned mask = 0; mask < (1u << letters.size()); ++mask) {
    for (std::size_t bit = 0; bit < letters.size(); ++bit) {
      const char folded = text::FoldAscii(wanted[letters[bit]]);
      name[letters[bit]] = (mask >> bit & 1) != 0 ? static_cast<char>(folded - 'a' + 'A') : folded;
    }
    if (name != wanted && KindOf(folder + name) == PathKind::File) return name;
  }
  return std::optional<std::string>{};
}

}  // namespace

std::string_view LastPart(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view FolderPart(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

bool LacksExtension(std::string_view path) {
  return LastPart(path).find('.') == std::string_view::npos;
}

TypedName ClassifyTyped(const std::string& folder, std::string_view typed) {
  if (typed.find('\0') != std::string_view::npos) {
    return {TypedName::Kind::Invalid, {}, {}, "A name cannot hold a NUL byte."};
  }
  std::optional<std::string> full = platform::LexicalFullPath(folder, typed);
  if (!full) return {TypedName::Kind::Invalid, {}, {}, {}};
  if (full->back() == '/' || KindOf(*full) == PathKind::Folder) {
    if (full->back() != '/') *full += '/';
    return {TypedName::Kind::Folder, *full, {}, {}};
  }
  std::string_view last = LastPart(*full);
  if (HasWildcard(last)) {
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

std::optional<std::string> FindCaseVariant(const FileRules& rules, const std::string& path) {
  std::string folder(FolderPart(path));
  std::string_view wanted = LastPart(path);
  if (wanted.find('.') == std::string_view::npos) return std::nullopt;
  std::optional<std::string> name;
  if (rules.listing != nullptr && rules.listing_folder == folder) {
    name = ScanListing(*rules.listing, wanted);
  } else if (auto tried = StatCaseVariants(folder, wanted)) {
    name = *tried;
  } else {
    name = ScanFolder(folder, wanted);
  }
  if (!name) return std::nullopt;
  return folder + *name;
}

SubmitOutcome DecideFile(const FileRules& rules, const std::string& path, bool overwrite_agreed) {
  std::string_view folder = FolderPart(path);
  if (KindOf(std::string(folder)) != PathKind::Folder) return PathNotFound(folder);
  if (path.size() > rules.path_limit) {
    return Refused("The path is too long: " + std::to_string(path.size()) + " bytes, room for " +
                   std::to_string(rules.path_limit) + ".");
  }
  PathKind kind = KindOf(path);
  if (kind == PathKind::Denied) return AccessDenied(path);
  if (kind == PathKind::Folder) return Refused(Shown(LastPart(path)) + " is a folder.");
  if (rules.kind == DialogKind::Open && rules.must_exist && kind == PathKind::Missing) {
    return FileNotFound(path);
  }
  if (rules.kind == DialogKind::Save && rules.ask_before_replacing && kind == PathKind::File &&
      !overwrite_agreed) {
    return {SubmitOutcome::Kind::AskOverwrite, path,
            Shown(LastPart(path)) + " already exists. Do you want to replace it?"};
  }
  return {SubmitOutcome::Kind::Confirmed, path, {}};
}

SubmitOutcome DecideTypedFile(const FileRules& rules, const std::string& path,
                              std::string_view extension) {
  std::string_view folder = FolderPart(path);
  if (KindOf(std::string(folder)) != PathKind::Folder) return PathNotFound(folder);
  if (!LacksExtension(path) || extension.empty()) return DecideFile(rules, path, false);

  std::string with = path + "." + std::string(extension);
  PathKind kind = KindOf(with);
  if (kind == PathKind::Denied) return AccessDenied(with);
  if (kind == PathKind::Missing) {
    // On a case-sensitive disk "prog.BAS" and "prog.bas" differ; the user
    // meant the one that is there.
    if (auto variant = FindCaseVariant(rules, with)) return DecideFile(rules, *variant, false);
  }
  if (rules.kind == DialogKind::Open && kind != PathKind::File && KindOf(path) == PathKind::File) {
    return DecideFile(rules, path, false);
  }
  if (rules.kind == DialogKind::Open && rules.must_exist && kind != PathKind::File) {
    return FileNotFound(path);
  }
  return DecideFile(rules, with, false);
}

}  // namespace file_dialog
