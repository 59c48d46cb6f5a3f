// What a typed name means against the folder shown, and whether a file may be
// returned: the default extension, Open's must-exist look-up, Save's overwrite
// question, a folder that does not exist and a path too long for the record.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "file_dialog/file_dialog_request.h"
#include "file_dialog/folder_listing.h"
#include "file_dialog/submit_outcome.h"

namespace file_dialog {

struct TypedName {
  enum class Kind { Folder, Wildcard, File, Invalid };
  Kind kind = Kind::Invalid;
  std::string path;     // full path; for Wildcard the folder, ending with "/"
  std::string pattern;  // Wildcard: the last part
  std::string message;  // Invalid: why
};

// folder ends with "/"; typed may be relative, absolute, or hold "." and "..".
TypedName ClassifyTyped(const std::string& folder, std::string_view typed);

// The extension a name without one gets: the filter's first pattern's, when
// that has no wildcard, else the request's default. Empty: none.
std::string ExtensionToAdd(std::string_view filter_patterns, std::string_view default_extension);

// True when the last part of path has no dot.
bool LacksExtension(std::string_view path);

struct FileRules {
  DialogKind kind = DialogKind::Open;
  bool must_exist = false;
  bool ask_before_replacing = false;
  std::size_t path_limit = 0;  // bytes a path may take, its NUL not counted
  // The folder shown and its listing, to find names by extension case
  // without reading the folder again. May be null.
  const FolderListing* listing = nullptr;
  std::string listing_folder;
};

// A typed file name (path is full): adds the extension and decides.
SubmitOutcome DecideTypedFile(const FileRules& rules, const std::string& path,
                              std::string_view extension);

// A file picked from the list, or confirmed after the overwrite question
// (overwrite_agreed): the checks run again on the disk as it is now.
SubmitOutcome DecideFile(const FileRules& rules, const std::string& path, bool overwrite_agreed);

// The name in folder whose stem is the same and whose extension differs at
// most in ASCII case; a folder does not count.
std::optional<std::string> FindCaseVariant(const FileRules& rules, const std::string& path);

// The part after the last "/", and everything up to and including it.
std::string_view LastPart(std::string_view path);
std::string_view FolderPart(std::string_view path);

}  // namespace file_dialog
