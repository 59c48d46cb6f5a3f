// Tab in the file-name field: completing the last part of a typed name from
// the folder it names.
#pragma once

#include <string>
#include <string_view>

#include "file_dialog/folder_listing.h"

namespace file_dialog {

// folder is the one shown (ending with "/") and shown its listing. One match
// gives its whole name (a folder with "/"); several give what they have in
// common, ignoring ASCII case; none leaves typed as it is.
std::string CompleteName(const std::string& folder, const FolderListing& shown,
                         std::string_view typed, bool show_hidden);

}  // namespace file_dialog
