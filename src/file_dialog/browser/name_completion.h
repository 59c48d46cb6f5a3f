// Tab in the file-name field: completing the last part of a typed name from
// the folder it names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "file_dialog/listing/folder_listing.h"

namespace file_dialog {

struct Completion {
  std::string text;                // what the field then holds; as typed when nothing fits further
  std::size_t count = 0;           // the names that fit what was typed
  std::vector<std::string> first;  // the first few of them, in the list's order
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
// Completes typed from the listing of the folder CompletionFolder gave.
Completion CompleteIn(const FolderListing& listing, std::string_view typed, bool show_hidden);

}  // namespace file_dialog
