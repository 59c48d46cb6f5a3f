// Tab in the file-name field: completing the last part of a typed name from
// the folder it names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "file_dialog/listing/folder_listing.h"

namespace file_dialog {

struct CompletionName {
  std::string name;
  bool is_folder = false;  // a link to a folder too, as the listing tells
  bool operator==(const CompletionName&) const = default;
};

struct Completion {
  std::string text;       // what the field then holds; as typed when nothing fits further
  std::size_t count = 0;  // the names that fit what was typed
  std::vector<CompletionName> first;  // the first few of them, in the list's order
};

// folder is the one shown (ending with "/") and shown its listing. The names
// that start with the typed part as it is spelled count; only when there is
// none do those that start so ignoring ASCII case. One gives its whole name
// (a folder with "/", in quotes where the field needs them); several add
// what they have in common after what was typed.
Completion CompleteName(const std::string& folder, const FolderListing& shown,
                        std::string_view typed, bool show_hidden);

// The folder the typed text completes in (ending with "/"), seen from the
// folder shown; empty when it names none.
std::string CompletionFolder(const std::string& folder, std::string_view typed);
// Looks up the entries of no known kind that typed may complete to, so that
// a folder among them ends with "/": for a listing read where the disk may be
// looked at (a look-up's thread), never on the dialog's.
void LookUpKinds(FolderListing& listing, const std::string& folder, std::string_view typed);
// Completes typed from the listing of the folder CompletionFolder gave.
Completion CompleteIn(const FolderListing& listing, std::string_view typed, bool show_hidden);

// What the message line says of the several names that fit typed: "3 names
// start with re: ..." or, with nothing typed after a folder, "2 names in
// sub/: deeper/, inner.bas"; folders end with "/".
std::string CompletionMessage(const Completion& completion, std::string_view typed);

}  // namespace file_dialog
