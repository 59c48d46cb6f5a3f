// What a typed name means against the folder shown, and whether a file may be
// returned: blanks and quotes, the default extension, names in other letter
// case, Open's must-exist look-up, Save's overwrite question, a folder that
// does not exist and the limits of the record and of the file system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "file_dialog/listing/folder_listing.h"
#include "file_dialog/rules/file_dialog_request.h"
#include "file_dialog/rules/path_checks.h"
#include "file_dialog/rules/submit_outcome.h"

namespace file_dialog {

// A name as typed into a dialog's field, read as the platform reads it:
// blanks at both ends dropped, and a name in double quotes taken as it
// stands, without them, with no extension added and no wildcard.
struct TypedText {
  std::string_view name;
  bool quoted = false;
};
TypedText ReadTyped(std::string_view typed);
// What to put in the field for a file picked by its name, or handed in by
// the request, so that it reads back as that name: in quotes when its
// blanks, quotes, wildcards or a "~" would be read otherwise.
std::string FieldTextFor(std::string_view name);

struct TypedName {
  enum class Kind { Folder, Wildcard, File, Invalid };
  Kind kind = Kind::Invalid;
  std::string path;     // full path; for Wildcard the folder, ending with "/"
  std::string pattern;  // Wildcard: the last part
  std::string message;  // Invalid: why
  PathState state;      // File: what the disk said of path, asked once
};

// folder ends with "/"; typed may be relative, absolute, or hold "." and "..";
// literal: "*" and "?" are only letters.
TypedName ClassifyTyped(const std::string& folder, std::string_view typed, bool literal = false);

// The extension a name without one gets: the filter's first pattern's, when
// that has no wildcard, else the request's default. Empty: none.
std::string ExtensionToAdd(std::string_view filter_patterns, std::string_view default_extension);
// The same under the request's type filter_index (out of range: the
// request's default).
std::string ExtensionToAdd(const FileDialogRequest& request, std::size_t filter_index);

// True when the last part of path has no dot.
bool LacksExtension(std::string_view path);

struct FileRules {
  DialogKind kind = DialogKind::Open;
  bool must_exist = false;
  bool ask_before_replacing = false;
  std::size_t path_limit = 0;  // bytes a path may take, its NUL not counted
  // The folder shown and its listing, to find names in other letter case
  // without reading the folder again. May be null.
  const FolderListing* listing = nullptr;
  std::string listing_folder;
  // That folder is being read, maybe slowly: it is not read a second time
  // to look for a name.
  bool folder_being_read = false;
};

// The rules the request sets; the listing is the dialog's to add.
FileRules RulesOf(const FileDialogRequest& request);

// What a name from ClassifyTyped comes to, the same in every dialog: a
// folder is FolderOpened and a wildcard FilterChanged, with the name's path,
// for the dialog to show. A file gets the extension, unless the name was
// quoted, and is decided: Open takes the one file whose name differs only in
// letter case when none is spelled so; Save makes the name as typed, but for
// the case of the extension added.
SubmitOutcome DecideTypedName(const FileRules& rules, const TypedName& name, bool quoted,
                              std::string_view extension);

// A file picked from the list, or confirmed after the overwrite question
// (overwrite_agreed): the checks run again on the disk as it is now.
SubmitOutcome DecideFile(const FileRules& rules, const std::string& path, bool overwrite_agreed);

// The part after the last "/", and everything up to and including it.
std::string_view LastPart(std::string_view path);
std::string_view FolderPart(std::string_view path);
// A folder as the dialog holds it: with a "/" at its end.
std::string WithSlash(std::string folder);

}  // namespace file_dialog
